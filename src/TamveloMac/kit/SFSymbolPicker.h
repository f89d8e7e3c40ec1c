#pragma once
// The icon chooser's model: eleven fixed categories of symbol names, filtered by a search
// text, and the caller's selected name, which a pick replaces. Category titles are looked up
// once, in the language current when the picker is made. GUI thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tamvelo {

struct SymbolCategory {
    QString id;
    QString name;  // localised title
    QStringList symbols;
    bool operator==(const SymbolCategory&) const = default;
};

class SFSymbolPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedIcon READ selectedIcon WRITE setSelectedIcon NOTIFY selectedIconChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList filteredCategories READ filteredCategoryList NOTIFY searchTextChanged)

public:
    explicit SFSymbolPicker(QObject* parent = nullptr);

    // The categories with their title keys in place of titles.
    static const QList<SymbolCategory>& categoryTable();
    // The categories with titles in the current language.
    static QList<SymbolCategory> localizedCategories();
    // Empty text: all categories. Otherwise a category whose title contains the text stays
    // whole; else only its symbols whose names contain the text, and none drops it. The text
    // is compared case-insensitively, as typed (not trimmed); ids are not searched.
    static QList<SymbolCategory> filter(const QList<SymbolCategory>& categories, const QString& searchText);

    const QString& selectedIcon() const { return m_selectedIcon; }
    void setSelectedIcon(const QString& icon);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QList<SymbolCategory> filteredCategories() const { return filter(m_categories, m_searchText); }
    QVariantList filteredCategoryList() const;

    // A cell was chosen: it becomes the selection; the search text stays.
    Q_INVOKABLE void choose(const QString& symbol) { setSelectedIcon(symbol); }

signals:
    void selectedIconChanged();
    void searchTextChanged();

private:
    QList<SymbolCategory> m_categories;
    QString m_selectedIcon;
    QString m_searchText;
};

}  // namespace tamvelo
