#pragma once
// The sheet that links one of the user's standalone speeches to a presentation: it lists them
// as the backend answers (most recently updated first), and links the chosen one, or a fresh
// copy of it, optionally as the presentation's primary speech. The library view model does the
// work; the sheet closes once it answered with the linked speech. GUI thread only.
#include "Platform/Lifetime.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloMac/library/lists/LibraryListModel.h"

#include <QObject>
#include <QPointer>

namespace tamvelo {

class LibraryViewModel;

class LinkExistingScriptSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* viewModel READ viewModelObject WRITE setViewModelObject NOTIFY viewModelChanged)
    Q_PROPERTY(QString presentationId READ presentationId WRITE setPresentationId NOTIFY presentationIdChanged)
    Q_PROPERTY(tamvelo::LibraryListModel* scripts READ scriptsModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isLinking READ isLinking NOTIFY stateChanged)

public:
    explicit LinkExistingScriptSheetModel(QObject* parent = nullptr);

    QObject* viewModelObject() const;
    void setViewModelObject(QObject* value);
    QString presentationId() const { return m_presentationId; }
    void setPresentationId(const QString& value);
    LibraryListModel* scriptsModel() const { return m_scriptsModel; }
    const QList<ScriptDTO>& scripts() const { return m_scripts; }
    bool isLoading() const { return m_isLoading; }
    bool isLinking() const { return m_isLinking; }

    // Reads the standalone speeches again.
    Q_INVOKABLE void load();
    // Links the listed speech (or, with `duplicate`, a copy of it); nothing while a link runs.
    Q_INVOKABLE void link(const QString& scriptId, bool duplicate, bool makePrimary);

signals:
    void viewModelChanged();
    void presentationIdChanged();
    void stateChanged();
    // The speech is linked; `failed` when the library reported an error instead.
    void finished(bool failed);

private:
    QPointer<LibraryViewModel> m_viewModel;
    QString m_presentationId;
    QList<ScriptDTO> m_scripts;
    RecordListModel<ScriptDTO>* m_scriptsModel;
    bool m_isLoading = false;
    bool m_isLinking = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
