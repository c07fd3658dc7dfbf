#pragma once

class Table;

// "Empty question set": closes the handle (an edit in progress is dropped), opens it again held
// alone and removes every item; the handle stays held alone. When the file cannot be had alone
// (another program uses it), the set is opened shared again as it was, so the window goes on
// showing it, and the error is raised.
void EmptyUserSet(Table& userSet);
