#pragma once
// The library's menu commands: import a presentation (always enabled; it asks the frontmost
// main window to present its file importer, and does nothing without one) and make a new
// folder (enabled while a library view model is published; it only asks that view model's folder
// area to show its new-folder sheet). Command maps to Control. GUI thread.
#include <QKeySequence>
#include <QObject>
#include <QString>

namespace tamvelo {

class FocusedValues;

class LibraryCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canImport READ canImport CONSTANT)
    Q_PROPERTY(bool canCreateFolder READ canCreateFolder NOTIFY changed)
    Q_PROPERTY(QString importShortcut READ importShortcutText CONSTANT)
    Q_PROPERTY(QString newFolderShortcut READ newFolderShortcutText CONSTANT)
public:
    // The view model's folder area, and its property that presents the new-folder sheet.
    static constexpr const char* foldersAreaProperty = "folderManagement";
    static constexpr const char* newFolderProperty = "isShowingNewFolder";

    explicit LibraryCommands(FocusedValues& values, QObject* parent = nullptr);

    bool canImport() const { return true; }
    bool canCreateFolder() const;

    Q_INVOKABLE void importFile();
    Q_INVOKABLE void newFolder();

    static QKeySequence importShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_I); }
    static QKeySequence newFolderShortcut() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N); }

signals:
    void changed();

private:
    QString importShortcutText() const { return importShortcut().toString(QKeySequence::PortableText); }
    QString newFolderShortcutText() const { return newFolderShortcut().toString(QKeySequence::PortableText); }

    FocusedValues& m_values;
};

}  // namespace tamvelo
