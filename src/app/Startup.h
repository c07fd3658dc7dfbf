#pragma once

#include <QStringList>
#include <optional>

class QWidget;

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
// the folder or file and the reason, when the program cannot go on. Otherwise what the
// candidate is to be told of it, for tellAfterShow().
std::optional<QStringList> prepareData();

// Once `window` is on the screen: checks the candidate's tables for damage, repairs what it
// finds, and tells the candidate in one box what the start did to their files. Reading every
// page costs more than a first window, which is why it waits for one.
void tellAfterShow(const QStringList& news, QWidget* window);

} // namespace Startup
