#pragma once
// What the presentation detail page decides for the presentation it shows: where the presentation
// can be opened, its format's icon, the name being edited and the new link's form. The page
// shows the library's selected presentation; edits go to the library view model. Its own
// state (the name field, the link form) starts empty for each presentation. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloMac/library/lists/LatestLoad.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace tamvelo {

class LibraryViewModel;

class PresentationDetailPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* viewModel READ viewModelObject WRITE setViewModelObject NOTIFY presentationChanged)
    Q_PROPERTY(bool hasPresentation READ hasPresentation NOTIFY presentationChanged)
    Q_PROPERTY(QString presentationId READ presentationId NOTIFY presentationChanged)
    Q_PROPERTY(QString name READ name NOTIFY presentationChanged)
    Q_PROPERTY(QString sourceFormat READ sourceFormat NOTIFY presentationChanged)
    Q_PROPERTY(int slideCount READ slideCount NOTIFY presentationChanged)
    Q_PROPERTY(QVariantList openActions READ openActions NOTIFY presentationChanged)
    Q_PROPERTY(bool isEditingName READ isEditingName NOTIFY editingChanged)
    Q_PROPERTY(QString editedName READ editedName WRITE setEditedName NOTIFY editingChanged)
    Q_PROPERTY(QString linkAddress READ linkAddress WRITE setLinkAddress NOTIFY linkFormChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle WRITE setLinkTitle NOTIFY linkFormChanged)
    Q_PROPERTY(bool isAddingLink READ isAddingLink NOTIFY linkFormChanged)
    Q_PROPERTY(QString linkError READ linkError NOTIFY linkFormChanged)

public:
    // Where a presentation opens from its page.
    enum class OpenAction { viewer, nativeApp, browser };
    struct OpenEntry {
        OpenAction action;
        QString titleKey;
        QString titleArgumentKey;  // fills the title's "%@"; empty when it has none
        QString symbol;
        friend bool operator==(const OpenEntry&, const OpenEntry&) = default;
    };
    // The presentation program's own format opens there; the built-in viewer's formats, and a
    // program's format that has slides, in the viewer; anything with a web address in the browser.
    static QList<OpenEntry> openEntriesFor(const PresentationDTO& presentation);
    static QString actionName(OpenAction action);
    // The name a rename stores: trimmed; none when it is empty or the same as `current`.
    static std::optional<QString> renamedName(const QString& edited, const QString& current);

    explicit PresentationDetailPage(QObject* parent = nullptr);

    QObject* viewModelObject() const;
    void setViewModelObject(QObject* value);
    std::optional<PresentationDTO> presentation() const;
    bool hasPresentation() const { return presentation().has_value(); }
    QString presentationId() const;
    QString name() const;
    QString sourceFormat() const;
    int slideCount() const;
    QVariantList openActions() const;
    bool isEditingName() const { return m_isEditingName; }
    QString editedName() const { return m_editedName; }
    void setEditedName(const QString& value);

    // The name field opens with the present name.
    Q_INVOKABLE void beginEditingName();
    // Renames when the edited name is a new, non-blank one; closes the field either way.
    Q_INVOKABLE void commitName();
    Q_INVOKABLE void cancelEditingName();
    QString linkAddress() const { return m_linkForm.address; }
    void setLinkAddress(const QString& value);
    QString linkTitle() const { return m_linkForm.title; }
    void setLinkTitle(const QString& value);
    bool isAddingLink() const { return m_linkForm.isAdding; }
    QString linkError() const { return m_linkForm.error; }
    // Adds the typed link to the presentation when its address is a web address (typed without
    // a scheme it gets "https://"); the title defaults to the address's host. False, with
    // linkError saying why, when the address is none; false, changing nothing, while an add is
    // in flight. Once the link is stored the form empties if it still holds the address sent;
    // a failed add sets linkError and keeps what was typed. An add's answer that comes after
    // another presentation was shown changes nothing on the page.
    Q_INVOKABLE bool addLink();

signals:
    void presentationChanged();
    void editingChanged();
    void linkFormChanged();

private:
    struct LinkForm {
        QString address;
        QString title;
        bool isAdding = false;
        QString error;
        friend bool operator==(const LinkForm&, const LinkForm&) = default;
    };
    void setLinkForm(const LinkForm& form);
    void finishLinkAdd(bool added, const QString& sentAddress);

    QPointer<LibraryViewModel> m_viewModel;
    QString m_shownId;
    bool m_isEditingName = false;
    QString m_editedName;
    LinkForm m_linkForm;
    // Only the newest add, sent from the form still shown, answers to the form.
    LatestLoad m_linkAdds;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
