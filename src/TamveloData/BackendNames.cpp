#include "TamveloData/BackendNames.h"

namespace tamvelo::RPC {
namespace {

using K = QLatin1String;

constexpr K searchPresentationsRequired[]{K("p_query")};
constexpr K touchPresentationRequired[]{K("p_presentation_id")};
constexpr K softDeletePresentationRequired[]{K("p_presentation_id")};
constexpr K restorePresentationRequired[]{K("p_presentation_id")};
constexpr K hardDeletePresentationRequired[]{K("p_presentation_id")};
constexpr K duplicatePresentationRequired[]{K("p_presentation_id")};
constexpr K duplicatePresentationWhenSet[]{K("p_new_name")};
constexpr K toggleStarRequired[]{K("p_presentation_id")};
constexpr K searchScriptsRequired[]{K("p_query")};
constexpr K softDeleteScriptRequired[]{K("p_script_id")};
constexpr K restoreScriptRequired[]{K("p_script_id")};
constexpr K hardDeleteScriptRequired[]{K("p_script_id")};
constexpr K duplicateScriptRequired[]{K("p_script_id")};
constexpr K replaceSectionsRequired[]{K("p_script_id"), K("p_sections")};
constexpr K toggleScriptStarRequired[]{K("p_script_id")};
constexpr K touchScriptRequired[]{K("p_script_id")};
constexpr K linkScriptRequired[]{K("p_script_id"), K("p_presentation_id"), K("p_make_primary")};
constexpr K unlinkScriptRequired[]{K("p_script_id")};
constexpr K setPrimaryScriptRequired[]{K("p_script_id")};
constexpr K endPresentationSessionRequired[]{K("p_session_id")};
constexpr K endPresentationSessionWhenSet[]{K("p_duration_seconds")};
constexpr K getUserAnalyticsRequired[]{K("p_user_id")};
constexpr K getPresentationAnalyticsRequired[]{K("p_presentation_id")};
constexpr K getScriptAnalyticsRequired[]{K("p_script_id")};
constexpr K reorderLinksRequired[]{K("p_presentation_id"), K("p_ordered_ids")};
constexpr K upsertSlidesRequired[]{K("p_presentation_id"), K("p_slides")};
constexpr K createFolderRequired[]{K("p_name"), K("p_icon")};
constexpr K createFolderWhenSet[]{K("p_parent_folder_id")};
constexpr K renameFolderRequired[]{K("p_folder_id"), K("p_name")};
constexpr K renameFolderWhenSet[]{K("p_icon")};
constexpr K deleteFolderRequired[]{K("p_folder_id"), K("p_mode")};
constexpr K movePresentationToFolderRequired[]{K("p_presentation_id")};
constexpr K movePresentationToFolderWhenSet[]{K("p_folder_id")};
constexpr K moveFolderToFolderRequired[]{K("p_folder_id")};
constexpr K moveFolderToFolderWhenSet[]{K("p_target_folder_id")};
constexpr K createSpeechFolderRequired[]{K("p_name"), K("p_icon")};
constexpr K createSpeechFolderWhenSet[]{K("p_parent_folder_id")};
constexpr K renameSpeechFolderRequired[]{K("p_folder_id"), K("p_name")};
constexpr K renameSpeechFolderWhenSet[]{K("p_icon")};
constexpr K deleteSpeechFolderRequired[]{K("p_folder_id"), K("p_mode")};
constexpr K moveScriptToFolderRequired[]{K("p_script_id")};
constexpr K moveScriptToFolderWhenSet[]{K("p_folder_id")};
constexpr K moveSpeechFolderToFolderRequired[]{K("p_folder_id")};
constexpr K moveSpeechFolderToFolderWhenSet[]{K("p_target_folder_id")};
constexpr K sendContactRequestRequired[]{K("p_contact_user_id")};
constexpr K acceptContactRequestRequired[]{K("p_contact_id")};
constexpr K declineContactRequestRequired[]{K("p_contact_id")};
constexpr K incrementShareLinkUseCountRequired[]{K("p_link_id")};
constexpr K searchUserByEmailRequired[]{K("p_email")};
constexpr K searchUserByIdRequired[]{K("p_user_id")};
constexpr K getPresentationSharesDetailsRequired[]{K("p_presentation_id")};
constexpr K joinPresentationViaShareLinkRequired[]{K("p_token")};
constexpr K getShareLinkPreviewRequired[]{K("p_presentation_id")};
constexpr K createSupportTicketRequired[]{K("p_subject"), K("p_category"), K("p_body"), K("p_device_type"), K("p_app_version"), K("p_os_version")};
constexpr K generateSessionCodeRequired[]{K("p_session_id")};
constexpr K joinLiveSessionRequired[]{K("p_session_code")};
constexpr K joinLiveSessionWhenSet[]{K("p_device_type")};
constexpr K joinLiveSessionByPresentationRequired[]{K("p_presentation_id")};
constexpr K joinLiveSessionByPresentationWhenSet[]{K("p_device_type")};
constexpr K leaveLiveSessionRequired[]{K("p_session_id")};
constexpr K raiseHandRequired[]{K("p_session_id")};
constexpr K raiseHandWhenSet[]{K("p_question"), K("p_device_type")};
constexpr K lowerHandRequired[]{K("p_session_id")};
constexpr K acknowledgeHandRequired[]{K("p_hand_id")};
constexpr K dismissHandRequired[]{K("p_hand_id")};
constexpr K clearAllHandsRequired[]{K("p_session_id")};
constexpr K toggleHandRaisingRequired[]{K("p_session_id"), K("p_open")};
constexpr K toggleSessionJoiningRequired[]{K("p_session_id"), K("p_allowed")};
constexpr K countSessionParticipantsRequired[]{K("p_session_id")};
constexpr K createPresentationControlSessionRequired[]{K("p_engine")};
constexpr K createPresentationControlSessionWhenSet[]{K("p_presentation_id"), K("p_live_session_id")};
constexpr K endPresentationControlSessionRequired[]{K("p_control_session_id")};
constexpr K isPresentationControlPairingUsedRequired[]{K("p_pairing_id")};
constexpr K getPresentationControlStatusRequired[]{K("p_presentation_id")};
constexpr K getControlGrantStatusRequired[]{K("p_control_grant_id")};
constexpr K listPresentationControlGrantsRequired[]{K("p_control_session_id")};
constexpr K joinControlSessionRequired[]{K("p_control_session_id")};
constexpr K joinControlSessionWhenSet[]{K("p_device_type")};
constexpr K requestControlRequired[]{K("p_control_grant_id")};
constexpr K approveControlRequestRequired[]{K("p_control_session_id"), K("p_control_grant_id")};
constexpr K releaseControlRequired[]{K("p_control_grant_id")};
constexpr K revokeControlGrantRequired[]{K("p_control_grant_id")};
constexpr K heartbeatControlGrantRequired[]{K("p_control_grant_id")};
constexpr K recordPresentationControlEventRequired[]{K("p_control_session_id"), K("p_client_request_id"), K("p_method"), K("p_outcome")};
constexpr K recordPresentationControlEventWhenSet[]{K("p_grant_id"), K("p_error_code"), K("p_routing_ms")};

}  // namespace

std::span<const RPCParameterKeys> parameterKeys() {
    static const RPCParameterKeys table[] = {
    {searchPresentations, searchPresentationsRequired, std::span<const QLatin1String>{}},
    {touchPresentation, touchPresentationRequired, std::span<const QLatin1String>{}},
    {softDeletePresentation, softDeletePresentationRequired, std::span<const QLatin1String>{}},
    {restorePresentation, restorePresentationRequired, std::span<const QLatin1String>{}},
    {hardDeletePresentation, hardDeletePresentationRequired, std::span<const QLatin1String>{}},
    {duplicatePresentation, duplicatePresentationRequired, duplicatePresentationWhenSet},
    {toggleStar, toggleStarRequired, std::span<const QLatin1String>{}},
    {searchScripts, searchScriptsRequired, std::span<const QLatin1String>{}},
    {softDeleteScript, softDeleteScriptRequired, std::span<const QLatin1String>{}},
    {restoreScript, restoreScriptRequired, std::span<const QLatin1String>{}},
    {hardDeleteScript, hardDeleteScriptRequired, std::span<const QLatin1String>{}},
    {duplicateScript, duplicateScriptRequired, std::span<const QLatin1String>{}},
    {replaceSections, replaceSectionsRequired, std::span<const QLatin1String>{}},
    {toggleScriptStar, toggleScriptStarRequired, std::span<const QLatin1String>{}},
    {touchScript, touchScriptRequired, std::span<const QLatin1String>{}},
    {linkScript, linkScriptRequired, std::span<const QLatin1String>{}},
    {unlinkScript, unlinkScriptRequired, std::span<const QLatin1String>{}},
    {setPrimaryScript, setPrimaryScriptRequired, std::span<const QLatin1String>{}},
    {endPresentationSession, endPresentationSessionRequired, endPresentationSessionWhenSet},
    {getUserAnalytics, getUserAnalyticsRequired, std::span<const QLatin1String>{}},
    {getPresentationAnalytics, getPresentationAnalyticsRequired, std::span<const QLatin1String>{}},
    {getScriptAnalytics, getScriptAnalyticsRequired, std::span<const QLatin1String>{}},
    {reorderLinks, reorderLinksRequired, std::span<const QLatin1String>{}},
    {upsertSlides, upsertSlidesRequired, std::span<const QLatin1String>{}},
    {createFolder, createFolderRequired, createFolderWhenSet},
    {renameFolder, renameFolderRequired, renameFolderWhenSet},
    {deleteFolder, deleteFolderRequired, std::span<const QLatin1String>{}},
    {movePresentationToFolder, movePresentationToFolderRequired, movePresentationToFolderWhenSet},
    {moveFolderToFolder, moveFolderToFolderRequired, moveFolderToFolderWhenSet},
    {createSpeechFolder, createSpeechFolderRequired, createSpeechFolderWhenSet},
    {renameSpeechFolder, renameSpeechFolderRequired, renameSpeechFolderWhenSet},
    {deleteSpeechFolder, deleteSpeechFolderRequired, std::span<const QLatin1String>{}},
    {moveScriptToFolder, moveScriptToFolderRequired, moveScriptToFolderWhenSet},
    {moveSpeechFolderToFolder, moveSpeechFolderToFolderRequired, moveSpeechFolderToFolderWhenSet},
    {getMyContacts, std::span<const QLatin1String>{}, std::span<const QLatin1String>{}},
    {sendContactRequest, sendContactRequestRequired, std::span<const QLatin1String>{}},
    {getPendingContactRequests, std::span<const QLatin1String>{}, std::span<const QLatin1String>{}},
    {getSentContactRequests, std::span<const QLatin1String>{}, std::span<const QLatin1String>{}},
    {acceptContactRequest, acceptContactRequestRequired, std::span<const QLatin1String>{}},
    {declineContactRequest, declineContactRequestRequired, std::span<const QLatin1String>{}},
    {incrementShareLinkUseCount, incrementShareLinkUseCountRequired, std::span<const QLatin1String>{}},
    {getSharedWithMeDetails, std::span<const QLatin1String>{}, std::span<const QLatin1String>{}},
    {searchUserByEmail, searchUserByEmailRequired, std::span<const QLatin1String>{}},
    {searchUserById, searchUserByIdRequired, std::span<const QLatin1String>{}},
    {getPresentationSharesDetails, getPresentationSharesDetailsRequired, std::span<const QLatin1String>{}},
    {joinPresentationViaShareLink, joinPresentationViaShareLinkRequired, std::span<const QLatin1String>{}},
    {createSupportTicket, createSupportTicketRequired, std::span<const QLatin1String>{}},
    {getMySupportTickets, std::span<const QLatin1String>{}, std::span<const QLatin1String>{}},
    {generateSessionCode, generateSessionCodeRequired, std::span<const QLatin1String>{}},
    {joinLiveSession, joinLiveSessionRequired, joinLiveSessionWhenSet},
    {joinLiveSessionByPresentation, joinLiveSessionByPresentationRequired, joinLiveSessionByPresentationWhenSet},
    {leaveLiveSession, leaveLiveSessionRequired, std::span<const QLatin1String>{}},
    {raiseHand, raiseHandRequired, raiseHandWhenSet},
    {lowerHand, lowerHandRequired, std::span<const QLatin1String>{}},
    {acknowledgeHand, acknowledgeHandRequired, std::span<const QLatin1String>{}},
    {dismissHand, dismissHandRequired, std::span<const QLatin1String>{}},
    {clearAllHands, clearAllHandsRequired, std::span<const QLatin1String>{}},
    {toggleHandRaising, toggleHandRaisingRequired, std::span<const QLatin1String>{}},
    {toggleSessionJoining, toggleSessionJoiningRequired, std::span<const QLatin1String>{}},
    {createPresentationControlSession, createPresentationControlSessionRequired, createPresentationControlSessionWhenSet},
    {endPresentationControlSession, endPresentationControlSessionRequired, std::span<const QLatin1String>{}},
    {isPresentationControlPairingUsed, isPresentationControlPairingUsedRequired, std::span<const QLatin1String>{}},
    {getPresentationControlStatus, getPresentationControlStatusRequired, std::span<const QLatin1String>{}},
    {getControlGrantStatus, getControlGrantStatusRequired, std::span<const QLatin1String>{}},
    {listPresentationControlGrants, listPresentationControlGrantsRequired, std::span<const QLatin1String>{}},
    {joinControlSession, joinControlSessionRequired, joinControlSessionWhenSet},
    {requestControl, requestControlRequired, std::span<const QLatin1String>{}},
    {approveControlRequest, approveControlRequestRequired, std::span<const QLatin1String>{}},
    {releaseControl, releaseControlRequired, std::span<const QLatin1String>{}},
    {revokeControlGrant, revokeControlGrantRequired, std::span<const QLatin1String>{}},
    {heartbeatControlGrant, heartbeatControlGrantRequired, std::span<const QLatin1String>{}},
    {recordPresentationControlEvent, recordPresentationControlEventRequired, recordPresentationControlEventWhenSet},
    {bleAccountSecret, std::span<const QLatin1String>{}, std::span<const QLatin1String>{}},
    {getShareLinkPreview, getShareLinkPreviewRequired, std::span<const QLatin1String>{}},
    {countSessionParticipants, countSessionParticipantsRequired, std::span<const QLatin1String>{}},
    };
    return table;
}

}  // namespace tamvelo::RPC
