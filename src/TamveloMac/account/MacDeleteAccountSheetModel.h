#pragma once
#include "Platform/Lifetime.h"
// The logic of the two-step account deletion sheet: what deletion removes, then a typed
// confirmation phrase that alone enables the delete button. The deletion itself is the sign-in
// state's; the sheet shows progress and failures and closes on success. Each presentation
// starts from a fresh model. GUI thread.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamvelo {

class MacDeleteAccountSheetModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString confirmationInput READ confirmationInput WRITE setConfirmationInput NOTIFY confirmationInputChanged)
    Q_PROPERTY(bool isConfirmationValid READ isConfirmationValid NOTIFY confirmationInputChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(QString deletionError READ deletionErrorText NOTIFY deletionErrorChanged)
    Q_PROPERTY(bool hasDeletionError READ hasDeletionError NOTIFY deletionErrorChanged)

public:
    enum class Step { Consequences, Confirm };
    Q_ENUM(Step)

    // Runs the deletion; throws MacAuthState::DeletionFailure or any other error.
    using Deletion = std::function<QCoro::Task<>()>;

    explicit MacDeleteAccountSheetModel(Deletion deletion, QObject* parent = nullptr);

    Step step() const { return m_step; }
    const QString& confirmationInput() const { return m_input; }
    void setConfirmationInput(const QString& input);
    bool isDeleting() const { return m_isDeleting; }
    // The description of the last failure; none before the first and while an attempt runs.
    const std::optional<QString>& deletionError() const { return m_error; }
    QString deletionErrorText() const { return m_error.value_or(QString()); }
    bool hasDeletionError() const { return m_error.has_value(); }

    // The phrase to type, in the current application language.
    static QString confirmationPhrase();
    // The instruction above the field, naming the phrase.
    Q_INVOKABLE static QString confirmationInstruction();
    // The typed text matches the phrase: ends trimmed, case folded, canonically equivalent.
    static bool matchesPhrase(const QString& input, const QString& phrase);
    bool isConfirmationValid() const { return matchesPhrase(m_input, confirmationPhrase()); }

    // Continue: to the confirmation step (never back).
    Q_INVOKABLE void continueToConfirm();
    // Return in the field: starts the deletion only when the phrase matches.
    Q_INVOKABLE void submitConfirmation();
    // The delete button; a second trigger while one runs starts nothing.
    Q_INVOKABLE void confirmDeletion();

    QCoro::Task<> performDeletion();

signals:
    void stepChanged();
    void confirmationInputChanged();
    void isDeletingChanged();
    void deletionErrorChanged();
    // The confirmation field should take the keyboard focus.
    void focusConfirmationField();
    // The confirmation field should give the focus up.
    void releaseConfirmationField();
    // The sheet should close: the account was deleted.
    void dismissRequested();

private:
    void setDeleting(bool deleting);
    void setError(std::optional<QString> error);

    Deletion m_deletion;
    Step m_step = Step::Consequences;
    QString m_input;
    bool m_isDeleting = false;
    std::optional<QString> m_error;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
