#pragma once
// Modal alerts of the services, shown by the application: the services build the texts, the
// application draws the dialog and reports the button chosen.
#include <QString>
#include <QStringList>
#include <functional>

namespace tamvelo {

struct AlertRequest {
    enum class Style { informational, warning, critical };
    Style style = Style::warning;
    QString title;
    QString message;
    QStringList buttons;  // first one is the default
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert; `chosen` receives the index of the button the user picked.
    virtual void present(const AlertRequest& request, std::function<void(int chosen)> chosen) = 0;
};

}  // namespace tamvelo
