#include "TamveloServices/BrowserTab.h"

#include "TamveloDomain/TVLMethod.h"
#include "TamveloServices/DeckBridge.h"

namespace tamvelo {

QCoro::Task<> runDeckCommand(std::shared_ptr<BrowserTab> tab, BrowserTab::PageCommand command) {
    if (!tab) co_return;
    const auto bridge = tab->isTVLEnabled() ? tab->tvlBridge() : nullptr;
    const bool lifecycle = command == BrowserTab::PageCommand::startPresentation ||
                           command == BrowserTab::PageCommand::exitPresentation;
    const auto deck = bridge ? bridge->capabilities() : std::nullopt;
    if (bridge && (!lifecycle || (deck && deck->lifecycle))) {
        static const QString methods[] = {TVLMethod::start, TVLMethod::stop, TVLMethod::next, TVLMethod::previous};
        QString method = methods[int(command)];
        co_await bridge->request(std::move(method));
    } else {
        co_await tab->runPageCommand(command);
    }
}

}  // namespace tamvelo
