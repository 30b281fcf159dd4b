// A developer's look at the JSON reader and writer at work, and at the objects that they hand over.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace stockade::tools {

// Builds, writes, reads back and searches a few objects, among them an answer such as a channel's sign-in gives and a
// tutorial step stored as a table, and logs each. It only logs.
void testcJSON();

// Logs each member of an object, a line each, saying whether it holds a text, an integer, another object or list, or
// a plain value (a number with a fraction, a truth value, null).
void printCCDictionaryInfo(const nlohmann::json& dictionary);

}  // namespace stockade::tools
