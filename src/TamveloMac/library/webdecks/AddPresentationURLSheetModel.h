#pragma once
// The state of the sheet that adds a web deck by its address: the address and optional title as
// typed, what they mean (the cleaned address, whether it can be saved, its platform, whether the
// library already holds it), and the add action, which saves through the library view model and
// asks the sheet to close once it saved. Each presentation of the sheet makes a new one. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloDomain/PresentationPlatform.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace tamvelo {

class LibraryViewModel;

class AddPresentationURLSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* viewModel READ viewModelObject WRITE setViewModelObject NOTIFY inputsChanged)
    Q_PROPERTY(QString urlString READ urlString WRITE setUrlString NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString normalizedURL READ normalizedURL NOTIFY inputsChanged)
    Q_PROPERTY(bool isValidURL READ isValidURL NOTIFY inputsChanged)
    Q_PROPERTY(QString platformName READ platformName NOTIFY inputsChanged)
    Q_PROPERTY(QString platformIcon READ platformIcon NOTIFY inputsChanged)
    Q_PROPERTY(bool isAlreadySaved READ isAlreadySaved NOTIFY inputsChanged)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY stateChanged)

public:
    explicit AddPresentationURLSheetModel(QObject* parent = nullptr);

    // Trimmed of white space; "https://" in front when it names no scheme. Empty stays empty.
    static QString normalize(const QString& typed);
    // An http or https address with a host.
    static bool isValid(const QString& normalized);
    // The deck's name: the trimmed title, else the address's host, else the address.
    static QString nameFor(const QString& address, const QString& title);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString& value);
    QString title() const { return m_title; }
    void setTitle(const QString& value);
    QObject* viewModelObject() const;
    void setViewModelObject(QObject* value);

    QString normalizedURL() const { return normalize(m_urlString); }
    bool isValidURL() const { return isValid(normalizedURL()); }
    PresentationPlatform platform() const { return PresentationPlatformInfo::detect(normalizedURL()); }
    QString platformName() const;
    QString platformIcon() const;
    bool isAlreadySaved() const;
    bool isAdding() const { return m_isAdding; }
    QString errorMessage() const { return m_errorMessage; }
    bool canAdd() const { return isValidURL() && !m_isAdding && !isAlreadySaved(); }

    // Saves the deck unless it cannot be added or a save is running; `saved` follows success.
    Q_INVOKABLE void add();

signals:
    void inputsChanged();
    void stateChanged();
    // The deck is in the library: the sheet closes.
    void saved();

private:
    QPointer<LibraryViewModel> m_viewModel;
    QString m_urlString;
    QString m_title;
    bool m_isAdding = false;
    QString m_errorMessage;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
