/*
 * Measures cues in a bank that would let an answer be found from the form of its choices alone.
 * figures() walks the items once, skipping simulation items, and fills a Figures with counts per
 * position and the repeated distractors; breaches() and report() only read those figures. Both
 * call singlePositionOver and multiplePositionOut, so the positions report() marks are the ones
 * breaches() names. The last line of report() is taken from breaches(), so the two always give the
 * same verdict.
 */
#include "bank/BankCues.h"

#include <algorithm>
#include <map>
#include <set>

namespace BankCues {
namespace {

// Position 0 gives 'A' and 5 gives 'F'.
QChar letter(int position) {
    return QChar(u'A' + position);
}

// Rounded to a whole percent: 0.25 gives "25%".
QString percent(double share) {
    return QString::number(share * 100, 'f', 0) + u'%';
}

// Characters as a reader counts them: a character beyond U+FFFF is one, not two.
qsizetype lengthOf(const QString& text) {
    return text.toUcs4().size();
}

// Callers reach this only for positions with multipleHeld[p] > 0: report() checks it, and
// multiplePositionOut returns before dividing when it is zero.
double multiplePositionRate(const Figures& f, int p) {
    return double(f.multipleKeyed[p]) / f.multipleHeld[p];
}

QString idList(const QList<qint64>& ids) {
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

} // namespace

// Positions E and F are never limited. With a fair share of 10.0 the limit is 15: 16 keyed items
// are over, 15 are not.
bool singlePositionOver(const Figures& f, int p) {
    return p < LimitedSinglePositions &&
           f.singleKeyed[p] > MaxSinglePositionFactor * f.singleFair[p];
}

// With an overall rate of 0.4 the band is 0.2..0.6, so a position keyed in 7 of the 10 items
// holding it (0.7) is out. A position that holds choices but is never keyed is out whatever the
// band.
bool multiplePositionOut(const Figures& f, int p) {
    if (f.multipleHeld[p] == 0)
        return false;
    const double rate = multiplePositionRate(f, p), overall = f.multipleRate();
    return f.multipleKeyed[p] == 0 || rate < MinMultipleRateFactor * overall ||
           rate > MaxMultipleRateFactor * overall;
}

// Returns zero rather than dividing by zero when no single item was counted.
double Figures::longestKeyShare() const {
    return singleItems ? double(keyLongest) / singleItems : 0.0;
}

double Figures::multipleRate() const {
    int keyed = 0, held = 0;
    for (int p = 0; p < 6; ++p) {
        keyed += multipleKeyed[p];
        held += multipleHeld[p];
    }
    // max(1, held) gives 0 when no multiple item holds any choice.
    return double(keyed) / std::max(1, held);
}

QString normalised(const QString& choice) {
    QString kept;
    // Walked as code points, so a character beyond U+FFFF is tested whole. For example "The  key's
    // (main) part" becomes "the keys main part"; underscores stay and other marks go.
    for (const char32_t c : choice.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U'_')
            kept += QString::fromUcs4(&c, 1);
        else if (QChar::isSpace(c))
            kept += u' ';
    }
    return kept.simplified();
}

Figures figures(const QVector<BankItem>& items) {
    Figures f;
    std::map<QString, std::set<qint64>> distractorItems;
    for (const BankItem& item : items) {
        if (!item.simulation.isEmpty())
            continue;
        // In an item with three filled choices, each non-empty choice adds 1/3 to its position's
        // fair share.
        int filled = 0;
        for (const QString& choice : item.choices)
            filled += !choice.isEmpty();
        for (int p = 0; p < item.choices.size() && p < 6; ++p) {
            const QString& choice = item.choices[p];
            if (choice.isEmpty())
                continue;
            if (item.multiple) {
                ++f.multipleHeld[p];
                f.multipleKeyed[p] += item.keyed(p);
            } else {
                f.singleFair[p] += 1.0 / filled;
            }
            if (!item.keyed(p)) {
                const QString text = normalised(choice);
                // After normalising, words are separated by single spaces, so the number of spaces
                // plus one counts the words. The set counts an item once even if one text appears
                // in it twice.
                if (text.count(u' ') + 1 >= RepeatedDistractorMinWords)
                    distractorItems[text].insert(item.id);
            }
        }
        // Only single items whose key is one letter naming a non-empty choice count towards the
        // key figures; any other item is skipped without a message.
        if (item.multiple || item.key.size() != 1)
            continue;
        // 'C' gives 2.
        const int key = item.key[0].unicode() - u'A';
        if (key < 0 || key >= item.choices.size() || item.choices[key].isEmpty())
            continue;
        ++f.singleItems;
        ++f.singleKeyed[key];
        const qsizetype keyLength = lengthOf(item.choices[key]);
        bool longest = true;
        // A tie with any non-empty choice spoils it: a 12-character key beside choices of 8 and 12
        // characters is not strictly longest.
        for (int p = 0; p < item.choices.size(); ++p)
            longest &=
                p == key || item.choices[p].isEmpty() || keyLength > lengthOf(item.choices[p]);
        f.keyLongest += longest;
    }
    // std::map keeps the texts sorted and std::set keeps the ids ascending, so the list and its
    // messages come in a fixed order.
    for (const auto& [text, ids] : distractorItems)
        if (int(ids.size()) > MaxItemsPerDistractor)
            f.repeated.append({text, QList<qint64>(ids.begin(), ids.end())});
    return f;
}

// Messages come in a fixed order: longest key, then single positions, then multiple positions,
// then repeated distractors.
QStringList breaches(const Figures& f) {
    QStringList found;
    if (f.longestKeyShare() > MaxLongestKeyShare)
        found << QStringLiteral("the key is strictly the longest choice in %1 of %2 "
                                "single-response items (%3), more than %4")
                     .arg(f.keyLongest)
                     .arg(f.singleItems)
                     .arg(percent(f.longestKeyShare()), percent(MaxLongestKeyShare));
    for (int p = 0; p < 6; ++p)
        if (singlePositionOver(f, p))
            found << QStringLiteral("single-response position %1 is keyed in %2 items, more than "
                                    "%3 x its fair share of %4")
                         .arg(letter(p))
                         .arg(f.singleKeyed[p])
                         .arg(MaxSinglePositionFactor)
                         .arg(f.singleFair[p], 0, 'f', 1);
    for (int p = 0; p < 6; ++p) {
        if (!multiplePositionOut(f, p))
            continue;
        // A position that is out is reported either as never keyed or as outside the band,
        // whichever applies.
        if (f.multipleKeyed[p] == 0)
            found << QStringLiteral("multiple-response position %1 holds a choice in %2 items "
                                    "and is never keyed")
                         .arg(letter(p))
                         .arg(f.multipleHeld[p]);
        else
            found << QStringLiteral("multiple-response position %1 is keyed in %2 of the items "
                                    "holding it, outside %3x..%4x of the overall %5")
                         .arg(letter(p))
                         .arg(percent(multiplePositionRate(f, p)))
                         .arg(MinMultipleRateFactor)
                         .arg(MaxMultipleRateFactor)
                         .arg(percent(f.multipleRate()));
    }
    for (const RepeatedDistractor& r : f.repeated)
        found << QStringLiteral("the distractor \"%1\" stands in %2 items (Q_ID %3), more than %4")
                     .arg(r.text)
                     .arg(r.ids.size())
                     .arg(idList(r.ids))
                     .arg(MaxItemsPerDistractor);
    return found;
}

QStringList report(const Figures& f) {
    QStringList lines;
    lines << QStringLiteral("single-response items: %1; key strictly longest: %2 (%3, limit %4)")
                 .arg(f.singleItems)
                 .arg(f.keyLongest)
                 .arg(percent(f.longestKeyShare()), percent(MaxLongestKeyShare));
    for (int p = 0; p < 6; ++p)
        if (f.singleFair[p] > 0)
            lines << QStringLiteral("  single position %1: keyed %2, fair %3, limit %4%5")
                         .arg(letter(p))
                         .arg(f.singleKeyed[p])
                         .arg(f.singleFair[p], 0, 'f', 1)
                         .arg(MaxSinglePositionFactor * f.singleFair[p], 0, 'f', 1)
                         .arg(singlePositionOver(f, p) ? QStringLiteral("  OVER") : QString());
    for (int p = 0; p < 6; ++p)
        if (f.multipleHeld[p] > 0)
            lines << QStringLiteral("  multiple position %1: keyed %2 of %3 (%4; overall %5)%6")
                         .arg(letter(p))
                         .arg(f.multipleKeyed[p])
                         .arg(f.multipleHeld[p])
                         .arg(percent(multiplePositionRate(f, p)), percent(f.multipleRate()),
                              multiplePositionOut(f, p) ? QStringLiteral("  OUT") : QString());
    for (const RepeatedDistractor& r : f.repeated)
        lines << QStringLiteral("  repeated distractor in %1 items [%2]: \"%3\"")
                     .arg(r.ids.size())
                     .arg(idList(r.ids), r.text);
    lines << (breaches(f).isEmpty() ? QStringLiteral("cue limits met")
                                    : QStringLiteral("cue limits not met"));
    return lines;
}

} // namespace BankCues
