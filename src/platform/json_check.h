// A developer's look at the JSON reader and writer at work.
#pragma once

namespace stockade::tools {

// Builds, writes, reads back and searches a few objects, among them an answer such as a channel's sign-in gives and a
// tutorial step stored as a table, and logs each. It only logs.
void testcJSON();

}  // namespace stockade::tools
