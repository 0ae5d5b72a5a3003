/*
 * ImportLog hands each line to a writer callback and writes at most a set number of entries per
 * kind. When it is destroyed it writes one line counting what it held back. It also cuts any line
 * over maxLineLength and adds "...".
 */
#include "import/ImportLog.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ImportLog, WritesTheFirstEntriesOfEachKindThenHowManyMore)
{
    QStringList written;
    {
        // With a limit of 2, a write of a list counts as one entry. Calls 3 to 5 and the a6 write
        // make the 4 held back, and write returns false for each one held back.
        importing::ImportLog log([&written](const QString& line) { written << line; }, 2);
        for (int i = 1; i <= 5; ++i)
            log.write(u"lines"_s, {u"a%1"_s.arg(i), u"b%1"_s.arg(i)});
        EXPECT_TRUE(log.write(u"refused amounts"_s, u"m1"_s));
        EXPECT_FALSE(log.write(u"lines"_s, u"a6"_s));
    }
    // The count line is checked after the closing brace, because it appears only once the log has
    // gone out of scope.
    EXPECT_EQ(written, (QStringList{u"a1"_s, u"b1"_s, u"a2"_s, u"b2"_s, u"m1"_s,
                                    u"... and 4 more lines not logged"_s}));
}

TEST(ImportLog, CutsLongLines)
{
    QStringList written;
    importing::ImportLog log([&written](const QString& line) { written << line; });
    log.write(u"lines"_s, QString(5000, u'x'));
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], QString(importing::ImportLog::maxLineLength, u'x') + u"..."_s);
}

} // namespace
