#pragma once

#include <QString>
#include <array>

// The field names of the three tables, in one place, so that a misspelt name fails to compile.
namespace Field {

inline const QString QId = QStringLiteral("Q_ID");
inline const QString QExamN = QStringLiteral("Q_EXAM_N");
inline const QString QSect = QStringLiteral("Q_SECT");
inline const QString QText = QStringLiteral("Q_TEXT");
inline const QString QType = QStringLiteral("Q_TYPE");
inline const QString QExpl = QStringLiteral("Q_EXPL");
inline const QString QSim = QStringLiteral("Q_SIM");
inline const QString Pict1 = QStringLiteral("PICT1");
inline const QString Pict2 = QStringLiteral("PICT2");
inline const QString UMemo = QStringLiteral("U_MEMO");
inline const QString QOrNumber = QStringLiteral("Q_OR_NUMBER");

// Q1..Q6: the texts of the choices a to f.
inline const std::array<QString, 6> Choice = {QStringLiteral("Q1"), QStringLiteral("Q2"),
                                              QStringLiteral("Q3"), QStringLiteral("Q4"),
                                              QStringLiteral("Q5"), QStringLiteral("Q6")};
// A1..A6: whether choice a to f belongs to the key.
inline const std::array<QString, 6> Key = {QStringLiteral("A1"), QStringLiteral("A2"),
                                           QStringLiteral("A3"), QStringLiteral("A4"),
                                           QStringLiteral("A5"), QStringLiteral("A6")};

} // namespace Field
