#pragma once

// What the program does before its first window: the application title and the fonts the
// windows name, mapped to the fonts this system has; where its data lies.
namespace Startup {

// The desktop entry and the icons of an installed program are named by this id.
inline constexpr char ApplicationId[] = "org.tarnwick.Tarnwick";

void substituteFonts();
void initialise();

// Chooses where the tables and the pictures lie (portable in the program's folder, or
// installed with the candidate's tables in their own folder) and makes that folder ready: the
// first run copies the shipped bank there and creates the empty tables, a later version of
// the shipped bank replaces the candidate's, notes kept. False, after an error box that names
// the folder or file and the reason, when the program cannot go on.
bool prepareData();

} // namespace Startup
