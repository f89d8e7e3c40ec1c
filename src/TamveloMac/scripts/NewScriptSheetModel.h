#pragma once
#include "Platform/Lifetime.h"
// The new-script sheet's state: the name and text being typed, their figures, and the creation
// through the window's library view model, which records and logs any failure. GUI thread.
#include <QObject>
#include <QPointer>
#include <QString>

namespace tamvelo {

class LibraryViewModel;

class NewScriptSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::LibraryViewModel* library READ library WRITE setLibrary NOTIFY libraryChanged)
    // The presentation the new script is linked to; empty for a standalone script.
    Q_PROPERTY(QString presentationId MEMBER m_presentationId NOTIFY presentationIdChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY contentChanged)
    Q_PROPERTY(QString estimatedTime READ estimatedTime NOTIFY contentChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY nameChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY isCreatingChanged)

public:
    explicit NewScriptSheetModel(QObject* parent = nullptr);

    LibraryViewModel* library() const { return m_library; }
    void setLibrary(LibraryViewModel* library);
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QString& content() const { return m_content; }
    void setContent(const QString& content);
    int wordCount() const;
    QString estimatedTime() const;
    bool canCreate() const { return !m_name.trimmed().isEmpty(); }
    bool isCreating() const { return m_isCreating; }

    // Creates the script (trimmed name and text) and selects it; `created` follows a success.
    Q_INVOKABLE void create();
    // The sample text in place of the content, and the sample name when no name was typed.
    Q_INVOKABLE void loadSample();

signals:
    void libraryChanged();
    void presentationIdChanged();
    void nameChanged();
    void contentChanged();
    void isCreatingChanged();
    void created();

private:
    void setIsCreating(bool value);

    QPointer<LibraryViewModel> m_library;
    QString m_presentationId;
    QString m_name;
    QString m_content;
    bool m_isCreating = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
