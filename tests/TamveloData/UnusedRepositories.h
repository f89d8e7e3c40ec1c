#pragma once
// Protocol implementations whose every operation fails the test: a double overrides only
// what its test expects to be called.
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tamvelo::test {

[[noreturn]] inline void unexpectedCall(const char* operation) {
    ADD_FAILURE() << "unexpected call of " << operation;
    throw std::logic_error(operation);
}

class UnusedPresentations : public PresentationsRepositoryProtocol {
public:
    QCoro::Task<QUuid> requireUserId() override { unexpectedCall("requireUserId"); }
    QCoro::Task<QList<PresentationDTO>> fetchAll() override { unexpectedCall("fetchAll"); }
    QCoro::Task<QList<PresentationDTO>> fetchPage(qint64, qint64) override { unexpectedCall("fetchPage"); }
    QCoro::Task<QList<PresentationDTO>> fetchStarred() override { unexpectedCall("fetchStarred"); }
    QCoro::Task<QList<PresentationDTO>> fetchRecent(qint64) override { unexpectedCall("fetchRecent"); }
    QCoro::Task<std::optional<PresentationDTO>> fetchOne(QUuid) override { unexpectedCall("fetchOne"); }
    QCoro::Task<std::optional<PresentationDTO>> fetchActive(QUuid) override { unexpectedCall("fetchActive"); }
    QCoro::Task<QList<PresentationDTO>> search(QString) override { unexpectedCall("search"); }
    QCoro::Task<PresentationDTO> create(PresentationDTO::Insert) override { unexpectedCall("create"); }
    QCoro::Task<PresentationDTO> update(QUuid, PresentationDTO::Update) override { unexpectedCall("update"); }
    QCoro::Task<bool> toggleStar(QUuid) override { unexpectedCall("toggleStar"); }
    QCoro::Task<> touch(QUuid) override { unexpectedCall("touch"); }
    QCoro::Task<> softDelete(QUuid) override { unexpectedCall("softDelete"); }
    QCoro::Task<> restore(QUuid) override { unexpectedCall("restore"); }
    QCoro::Task<QUuid> duplicate(QUuid, std::optional<QString>) override { unexpectedCall("duplicate"); }
    QCoro::Task<> hardDelete(QUuid, StorageCleanupService&) override { unexpectedCall("hardDelete"); }
    using PresentationsRepositoryProtocol::duplicate;
};

class UnusedScripts : public ScriptsRepositoryProtocol {
public:
    QCoro::Task<QList<ScriptDTO>> fetchScripts() override { unexpectedCall("fetchScripts"); }
    QCoro::Task<QList<ScriptDTO>> fetchScriptsPage(qint64, qint64) override { unexpectedCall("fetchScriptsPage"); }
    QCoro::Task<QList<ScriptDTO>> fetchScriptsForPresentation(QUuid) override {
        unexpectedCall("fetchScriptsForPresentation");
    }
    QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts() override { unexpectedCall("fetchStandaloneScripts"); }
    QCoro::Task<std::optional<ScriptDTO>> fetchScript(QUuid) override { unexpectedCall("fetchScript"); }
    QCoro::Task<QList<ScriptDTO>> searchScripts(QString) override { unexpectedCall("searchScripts"); }
    QCoro::Task<ScriptDTO> create(ScriptDTO::Insert) override { unexpectedCall("create"); }
    QCoro::Task<ScriptDTO> createScript(QString, QString, std::optional<QUuid>, TeleprompterSettingsDTO) override {
        unexpectedCall("createScript");
    }
    QCoro::Task<ScriptDTO> update(QUuid, ScriptDTO::Update) override { unexpectedCall("update"); }
    QCoro::Task<ScriptDTO> linkScript(QUuid, QUuid, bool) override { unexpectedCall("linkScript"); }
    QCoro::Task<ScriptDTO> unlinkScript(QUuid) override { unexpectedCall("unlinkScript"); }
    QCoro::Task<ScriptDTO> setPrimaryScript(QUuid) override { unexpectedCall("setPrimaryScript"); }
    QCoro::Task<bool> toggleStar(QUuid) override { unexpectedCall("toggleStar"); }
    QCoro::Task<> touch(QUuid) override { unexpectedCall("touch"); }
    QCoro::Task<> softDelete(QUuid) override { unexpectedCall("softDelete"); }
    QCoro::Task<> restore(QUuid) override { unexpectedCall("restore"); }
    QCoro::Task<> hardDelete(QUuid) override { unexpectedCall("hardDelete"); }
    QCoro::Task<QUuid> duplicate(QUuid) override { unexpectedCall("duplicate"); }
    QCoro::Task<QList<ScriptSectionDTO>> fetchSections(QUuid) override { unexpectedCall("fetchSections"); }
    QCoro::Task<> replaceSections(QUuid, QList<ScriptSectionDTO::Insert>) override { unexpectedCall("replaceSections"); }
    using ScriptsRepositoryProtocol::createScript;
    using ScriptsRepositoryProtocol::linkScript;
};

}  // namespace tamvelo::test
