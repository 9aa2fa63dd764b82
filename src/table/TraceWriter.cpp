// One JSON line per traced event.
#include "table/TraceWriter.h"

#include <cmath>

namespace velmora {

TraceWriter::TraceWriter(std::ostream& out, std::function<double()> clock)
    : mOut(out), mClock(std::move(clock)) {}

double TraceWriter::roundedTime(double seconds) {
    // For example, 1.23456 becomes 1235 after scaling and rounding, then 1.235.
    return std::round(seconds * 1000.0) / 1000.0;
}

void TraceWriter::write(std::string_view event, const Fields& fields) {
    Fields line = Fields::object();
    line["t"] = roundedTime(mClock ? mClock() : 0.0);
    line["ev"] = event;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    // Names and reasons come from peers: a byte that is not UTF-8 is written as U+FFFD
    // rather than ending the line, and the game, with an exception.
    mOut << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    ++mLines;
}

void TraceWriter::flush() {
    mOut.flush();
}

} // namespace velmora
