#include "TamveloMac/kit/SFSymbolPicker.h"

#include "TamveloCore/L10n.h"

#include <QVariantMap>

namespace tamvelo {

SFSymbolPicker::SFSymbolPicker(QObject* parent) : QObject(parent), m_categories(localizedCategories()) {}

const QList<SymbolCategory>& SFSymbolPicker::categoryTable() {
    static const QList<SymbolCategory> table = {
        {"folders", "picker.category.folders",
         {"folder.fill", "folder", "folder.badge.gear", "archivebox.fill", "tray.full.fill", "tray.fill"}},
        {"general", "picker.category.general",
         {"star.fill", "heart.fill", "bookmark.fill", "tag.fill", "flag.fill", "pin.fill", "bell.fill", "bolt.fill"}},
        {"work", "picker.category.work",
         {"briefcase.fill", "doc.fill", "pencil", "chart.bar.fill", "list.bullet", "checklist", "calendar",
          "clock.fill"}},
        {"people", "picker.category.people",
         {"person.fill", "person.2.fill", "person.crop.circle.fill", "figure.wave", "hand.raised.fill",
          "hands.clap.fill"}},
        {"media", "picker.category.media",
         {"music.note", "play.fill", "mic.fill", "camera.fill", "film", "headphones", "tv.fill", "photo.fill"}},
        {"communication", "picker.category.communication",
         {"bubble.left.fill", "phone.fill", "envelope.fill", "megaphone.fill", "paperplane.fill",
          "antenna.radiowaves.left.and.right"}},
        {"education", "picker.category.education",
         {"book.fill", "graduationcap.fill", "text.book.closed.fill", "brain.head.profile", "lightbulb.fill",
          "puzzlepiece.fill"}},
        {"nature", "picker.category.nature",
         {"leaf.fill", "sun.max.fill", "moon.fill", "drop.fill", "flame.fill", "snowflake", "wind", "cloud.fill"}},
        {"tech", "picker.category.tech",
         {"desktopcomputer", "laptopcomputer", "keyboard", "wifi", "gear", "wrench.fill", "terminal.fill",
          "cpu.fill"}},
        {"travel", "picker.category.travel",
         {"airplane", "car.fill", "building.2.fill", "house.fill", "map.fill", "globe", "location.fill",
          "binoculars.fill"}},
        {"shapes", "picker.category.shapes",
         {"circle.fill", "square.fill", "triangle.fill", "hexagon.fill", "diamond.fill", "shield.fill", "seal.fill",
          "app.fill"}},
    };
    return table;
}

QList<SymbolCategory> SFSymbolPicker::localizedCategories() {
    QList<SymbolCategory> categories = categoryTable();
    for (SymbolCategory& category : categories) category.name = L10n::localized(category.name);
    return categories;
}

QList<SymbolCategory> SFSymbolPicker::filter(const QList<SymbolCategory>& categories, const QString& searchText) {
    if (searchText.isEmpty()) return categories;
    QList<SymbolCategory> result;
    for (const SymbolCategory& category : categories) {
        if (category.name.contains(searchText, Qt::CaseInsensitive)) {
            result.append(category);
            continue;
        }
        QStringList matching;
        for (const QString& symbol : category.symbols)
            if (symbol.contains(searchText, Qt::CaseInsensitive)) matching.append(symbol);
        if (!matching.isEmpty()) result.append({category.id, category.name, matching});
    }
    return result;
}

void SFSymbolPicker::setSelectedIcon(const QString& icon) {
    if (icon == m_selectedIcon) return;
    m_selectedIcon = icon;
    emit selectedIconChanged();
}

void SFSymbolPicker::setSearchText(const QString& text) {
    if (text == m_searchText) return;
    m_searchText = text;
    emit searchTextChanged();
}

QVariantList SFSymbolPicker::filteredCategoryList() const {
    QVariantList list;
    for (const SymbolCategory& category : filteredCategories()) {
        list.append(QVariantMap{{QStringLiteral("id"), category.id},
                                {QStringLiteral("name"), category.name},
                                {QStringLiteral("symbols"), category.symbols}});
    }
    return list;
}

}  // namespace tamvelo
