#pragma once

#include "bank/BankSource.h"

#include <QString>
#include <QStringList>
#include <array>

// Figures that tell how far a bank's answers can be found without knowing the subject: a key
// that is the longest choice, keys piling up on some positions, filler distractors repeated
// over many items. Simulation items hold no choices and take no part.
namespace BankCues {

// The limits the delivered bank keeps; `breaches` holds figures to them.
inline constexpr double MaxLongestKeyShare = 0.30;
inline constexpr double MaxSinglePositionFactor = 1.5; // of the fair share, positions A..D
inline constexpr int LimitedSinglePositions = 4;
inline constexpr double MinMultipleRateFactor = 0.5; // of the overall key rate
inline constexpr double MaxMultipleRateFactor = 1.5;
inline constexpr int RepeatedDistractorMinWords = 3;
inline constexpr int MaxItemsPerDistractor = 2;

struct RepeatedDistractor {
    QString text; // normalised
    QList<qint64> ids;
};

struct Figures {
    int singleItems = 0;
    int keyLongest = 0; // single items whose key is strictly longer than every other choice
    // Single items: fair share = sum over items holding a choice at the position of
    // 1 / (the item's number of choices); keyed = items keyed there.
    std::array<double, 6> singleFair{};
    std::array<int, 6> singleKeyed{};
    // Multiple items: items with a choice at the position, and items whose key holds it.
    std::array<int, 6> multipleHeld{};
    std::array<int, 6> multipleKeyed{};
    // Normalised distractors of enough words that stand in more items than allowed.
    QList<RepeatedDistractor> repeated;

    double longestKeyShare() const;
    double multipleRate() const; // all keyed positions over all held ones
};

// The limits on one position: a single-response position A..D keyed in more than its share
// allows; a multiple-response position that holds choices, never keyed or keyed at a rate
// outside the allowed band around the overall rate.
bool singlePositionOver(const Figures& figures, int position);
bool multiplePositionOut(const Figures& figures, int position);

// Lower case, punctuation deleted (not replaced by a space), whitespace collapsed.
QString normalised(const QString& choice);
Figures figures(const QVector<BankItem>& items);
// One message per limit the figures break; empty when the bank keeps them all.
QStringList breaches(const Figures& figures);
// The figures as lines for people editing the bank, a breach marked where it stands.
QStringList report(const Figures& figures);

} // namespace BankCues
