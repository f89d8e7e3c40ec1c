#pragma once
// Serves "image://symbol/<name>?color=<#rrggbb or #aarrggbb>" to views: the icon of the name
// in that colour at the requested size (24 px when none is asked); nothing for an unknown name.
#include <QQuickImageProvider>

namespace tamvelo {

class SymbolImageProvider final : public QQuickImageProvider {
public:
    SymbolImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace tamvelo
