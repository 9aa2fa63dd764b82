// Writes a trace: one JSON object per line, in the order things happen, each starting with
// the virtual time "t" (seconds, to the millisecond) and the event name "ev", then the
// event's fields in the order given. Cards are written in the "Ah:0" notation.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string_view>

namespace velmora {

class TraceWriter {
public:
    using Fields = nlohmann::ordered_json;

    // Lines go to `out`; `clock` gives the virtual time of each line.
    TraceWriter(std::ostream& out, std::function<double()> clock);

    void write(std::string_view event, const Fields& fields = Fields::object());
    void flush();

    std::size_t linesWritten() const { return mLines; }

    // The time as written: seconds rounded to the millisecond.
    static double roundedTime(double seconds);

private:
    std::ostream& mOut;
    std::function<double()> mClock;
    std::size_t mLines = 0;
};

} // namespace velmora
