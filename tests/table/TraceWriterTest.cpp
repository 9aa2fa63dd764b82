// The trace writer: one JSON object per line, and a text that is not UTF-8 (a peer's name
// cut inside a character, or sent broken) never throws out of a line.
#include "table/TraceWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace velmora {
namespace {

TEST(TraceWriterTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    std::ostringstream out;
    TraceWriter trace(out, [] { return 1.2345; });
    const std::string broken = std::string("a") + "\xC3\xA9\xC3\xA9" + "\xC3"; // ends inside a letter
    ASSERT_NO_THROW(trace.write("profiles", TraceWriter::Fields{{"names", {broken, "Lily"}}}));
    trace.write("turn", TraceWriter::Fields{{"seat", 2}});
    EXPECT_EQ(trace.linesWritten(), 2u);

    std::istringstream lines(out.str());
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    const nlohmann::json line = nlohmann::json::parse(first);
    EXPECT_EQ(line["t"], 1.235);
    EXPECT_EQ(line["names"][0], "a\u00e9\u00e9\ufffd");
    EXPECT_EQ(line["names"][1], "Lily");
    EXPECT_EQ(second, R"({"t":1.235,"ev":"turn","seat":2})");
}

} // namespace
} // namespace velmora
