#include "TamveloMac/library/content/FormatIconModel.h"

#include "TamveloData/SourceFormatDTO.h"

namespace tamvelo {

namespace {

SourceFormatDTO formatOf(const QString& raw) {
    return json::fromRawValue<SourceFormatDTO>(raw).value_or(SourceFormatDTO::url);
}

}  // namespace

void FormatIconModel::setFormat(const QString& value) {
    if (m_format == value) return;
    m_format = value;
    emit formatChanged();
}

QString FormatIconModel::assetName() const { return SourceFormatDTOInfo::iconAssetName(formatOf(m_format)).value_or(QString()); }

QString FormatIconModel::symbolName() const {
    const SourceFormatDTO format = formatOf(m_format);
    return SourceFormatDTOInfo::iconAssetName(format) ? QString() : SourceFormatDTOInfo::systemImageName(format);
}

}  // namespace tamvelo
