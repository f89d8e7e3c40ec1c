// The section pacing editor's rules: adding after the last section, raising slide numbers to
// 1, whole minutes stored as seconds, deleting, and how a section reads.
#include "TamveloMac/remote/SectionPacingEditing.h"

#include <gtest/gtest.h>

using namespace tamvelo;
namespace E = SectionPacingEditing;

TEST(SectionPacingEditingTest, AddEditDelete) {
    E::Sections sections = E::added({});
    ASSERT_EQ(sections.size(), 1u);
    const QString first = sections[0].id;
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(sections[0].slideStart, 1);
    EXPECT_EQ(sections[0].slideEnd, 1);
    EXPECT_EQ(sections[0].targetDuration, 60.0);

    sections = E::withSlideEnd(sections, first, 12);
    sections = E::added(sections);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NE(sections[1].id, first);
    EXPECT_EQ(sections[1].slideStart, 13);
    EXPECT_EQ(sections[1].slideEnd, 13);

    struct Case {
        E::Sections (*edit)(E::Sections, const QString&, qint64);
        qint64 value;
        qint64 start, end;
        double target;
    };
    const Case cases[] = {
        {E::withSlideStart, 0, 1, 12, 60},
        {E::withSlideStart, -4, 1, 12, 60},
        {E::withSlideEnd, 0, 1, 1, 60},
        {E::withSlideStart, 5, 5, 12, 60},
        {E::withTargetMinutes, -2, 1, 12, 0},
        {E::withTargetMinutes, 3, 1, 12, 180},
    };
    for (const Case& c : cases) {
        const E::Sections edited = c.edit(sections, first, c.value);
        EXPECT_EQ(edited[0].slideStart, c.start) << c.value;
        EXPECT_EQ(edited[0].slideEnd, c.end) << c.value;
        EXPECT_EQ(edited[0].targetDuration, c.target) << c.value;
        EXPECT_EQ(edited[1], sections[1]);
    }
    // An end before the start is kept and reads as invalid.
    const E::Sections backwards = E::withSlideEnd(E::withSlideStart(sections, first, 5), first, 3);
    EXPECT_EQ(backwards[0].slideEnd, 3);
    EXPECT_FALSE(E::row(backwards[0]).value(QStringLiteral("isValid")).toBool());
    EXPECT_TRUE(E::row(E::withSlideEnd(backwards, first, 5)[0]).value(QStringLiteral("isValid")).toBool());
    EXPECT_EQ(E::withTitle(sections, QStringLiteral("nope"), QStringLiteral("x")), sections);  // gone: nothing happens
    EXPECT_EQ(E::withTitle(sections, first, QStringLiteral("Opening"))[0].title, QStringLiteral("Opening"));

    EXPECT_EQ(E::removed(sections, first).size(), 1u);
    EXPECT_TRUE(E::removed(E::removed(sections, first), sections[1].id).empty());

    struct Shown {
        double seconds;
        qint64 minutes;
    };
    for (const Shown& s : {Shown{150, 2}, Shown{90, 1}, Shown{59, 0}, Shown{-30, 0}, Shown{180, 3}})
        EXPECT_EQ(E::shownMinutes(s.seconds), s.minutes) << s.seconds;
}
