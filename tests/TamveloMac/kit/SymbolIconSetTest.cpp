// The application's icon set: one icon for every symbol name the views use; an unknown name
// draws nothing; names never reach beyond the set.
#include "TamveloMac/browser/WebLinkContextMenu.h"
#include "TamveloMac/kit/SFSymbolPicker.h"
#include "TamveloMac/kit/SymbolIconSet.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// Every symbol name written in the views.
QStringList symbolsNamedInViews() {
    QStringList names;
    const QRegularExpression named(R"re((?:icon|name|symbol|actionIcon):\s*"([a-z0-9.]+)")re");
    for (QDirIterator it(QStringLiteral(":/Tamvelo"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile qml(it.next());
        if (!qml.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(qml.readAll());
        for (auto it = named.globalMatch(text); it.hasNext();) names.append(it.next().captured(1));
    }
    return names;
}

TEST(SymbolIconSetTest, EverySymbolInUseHasAnIcon) {
    QStringList used = symbolsNamedInViews();
    for (const SymbolCategory& category : SFSymbolPicker::categoryTable()) used += category.symbols;
    used += {"person.circle.fill", "iphone", "antenna.radiowaves.left.and.right", "clock", "macwindow", "gearshape",
             "info.circle", "power", "chevron.backward", "chevron.forward", "backward.end.fill", "forward.end.fill",
             "xmark", "pencil.tip.crop.circle", "magnifyingglass", "xmark.circle.fill", "plus"};
    for (const QString& name : used) {
        EXPECT_TRUE(SymbolIconSet::contains(name)) << name.toStdString();
        EXPECT_TRUE(SymbolIconSet::svg(name).contains("currentColor")) << name.toStdString();
    }
}

// Every entry of the item menus, for decks of every format, web links, speeches and folders.
TEST(SymbolIconSetTest, EveryMenuEntryHasAnIcon) {
    FolderDTO folder;
    folder.id = QUuid::createUuid();
    folder.name = QStringLiteral("Talks");
    folder.icon = QStringLiteral("folder.fill");
    QList<LibraryMenuEntry> entries;
    for (const SourceFormatDTO format : SourceFormatDTOInfo::allCases) {
        PresentationDTO deck;
        deck.sourceFormat = format;
        entries += LibraryItemMenus::presentationMenu(deck, {folder});
        entries += WebLinkContextMenu::entries(deck, {folder});
    }
    entries += LibraryItemMenus::scriptMenu(ScriptDTO{}, {folder});
    for (const bool speech : {false, true}) entries += LibraryItemMenus::folderMenu(speech, true);
    for (const LibraryMenuEntry& entry : entries) {
        if (entry.kind == LibraryMenuEntry::Kind::divider) continue;
        EXPECT_TRUE(SymbolIconSet::contains(entry.symbol)) << entry.symbol.toStdString() << " for " << entry.titleKey.toStdString();
    }
}

TEST(SymbolIconSetTest, UnknownOrStrangeNamesHaveNoIcon) {
    for (const QString& name : {QString("no.such.symbol"), QString(), QString("../symbols/gear"),
                                QString("gear.svg/../gear"), QString(".gear"), QString("gear\n")}) {
        EXPECT_FALSE(SymbolIconSet::contains(name)) << name.toStdString();
        EXPECT_TRUE(SymbolIconSet::svg(name).isEmpty());
        EXPECT_TRUE(SymbolIconSet::render(name, QSize(16, 16), Qt::black).isNull());
    }
}

TEST(SymbolIconSetTest, DrawsInTheAskedColour) {
    const QImage image = SymbolIconSet::render("circle.fill", QSize(24, 24), QColor("#ef4444"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(12, 12)).name(), "#ef4444");
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // outside the shape stays clear
}

TEST(SymbolIconSetTest, ProviderServesNamesWithColourAndNothingForUnknown) {
    SymbolImageProvider provider;
    QSize size;
    const QImage known = provider.requestImage("circle.fill?color=%23ff22c55e", &size, QSize(32, 32));
    EXPECT_EQ(size, QSize(32, 32));
    EXPECT_EQ(QColor(known.pixel(16, 16)).name(), "#22c55e");
    const QImage unknown = provider.requestImage("no.such.symbol?color=red", &size, QSize(32, 32));
    EXPECT_EQ(qAlpha(unknown.pixel(0, 0)), 0);
}

}  // namespace
}  // namespace tamvelo
