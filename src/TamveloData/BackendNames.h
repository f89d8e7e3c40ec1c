#pragma once
// The backend's vocabulary: every table and view, column and remote procedure the data module
// addresses, one constant each, named after its value in lowerCamel form, plus the parameter
// keys each procedure takes. Requests use exactly these names.
#include <QLatin1String>
#include <array>
#include <span>

namespace tamvelo {

// Tables and views.
namespace Table {
inline constexpr QLatin1String presentations{"presentations"};
inline constexpr QLatin1String slides{"slides"};
inline constexpr QLatin1String scripts{"scripts"};
inline constexpr QLatin1String scriptSections{"script_sections"};
inline constexpr QLatin1String userProfiles{"user_profiles"};
inline constexpr QLatin1String userTeleprompterSettings{"user_teleprompter_settings"};
inline constexpr QLatin1String presentationSessions{"presentation_sessions"};
inline constexpr QLatin1String sessionSlideTimings{"session_slide_timings"};
inline constexpr QLatin1String presentationLinks{"presentation_links"};
inline constexpr QLatin1String presentationFolders{"presentation_folders"};
inline constexpr QLatin1String speechFolders{"speech_folders"};
inline constexpr QLatin1String userContacts{"user_contacts"};
inline constexpr QLatin1String presentationShares{"presentation_shares"};
inline constexpr QLatin1String presentationShareLinks{"presentation_share_links"};
inline constexpr QLatin1String presentationsWithStats{"presentations_with_stats"};
inline constexpr QLatin1String scriptsWithSectionCount{"scripts_with_section_count"};
inline constexpr QLatin1String supportTickets{"support_tickets"};
inline constexpr QLatin1String ticketMessages{"ticket_messages"};
inline constexpr QLatin1String ticketAttachments{"ticket_attachments"};
inline constexpr QLatin1String presentationLiveSessions{"presentation_live_sessions"};
inline constexpr QLatin1String sessionParticipants{"session_participants"};
inline constexpr QLatin1String sessionRaisedHands{"session_raised_hands"};
inline constexpr QLatin1String presentationControlSessions{"presentation_control_sessions"};
inline constexpr QLatin1String presentationControlGrants{"presentation_control_grants"};
inline constexpr QLatin1String presentationControlPairings{"presentation_control_pairings"};
inline constexpr QLatin1String presentationControlEvents{"presentation_control_events"};
inline constexpr std::array<QLatin1String, 26> all{
    presentations, slides, scripts, scriptSections, userProfiles, userTeleprompterSettings,
    presentationSessions, sessionSlideTimings, presentationLinks, presentationFolders,
    speechFolders, userContacts, presentationShares, presentationShareLinks, presentationsWithStats,
    scriptsWithSectionCount, supportTickets, ticketMessages, ticketAttachments,
    presentationLiveSessions, sessionParticipants, sessionRaisedHands, presentationControlSessions,
    presentationControlGrants, presentationControlPairings, presentationControlEvents,
};
}  // namespace Table

// Columns used in filters, orders and partial updates.
namespace Column {
inline constexpr QLatin1String userId{"user_id"};
inline constexpr QLatin1String presentationId{"presentation_id"};
inline constexpr QLatin1String scriptId{"script_id"};
inline constexpr QLatin1String sessionId{"session_id"};
inline constexpr QLatin1String deletedAt{"deleted_at"};
inline constexpr QLatin1String updatedAt{"updated_at"};
inline constexpr QLatin1String createdAt{"created_at"};
inline constexpr QLatin1String lastAccessedAt{"last_accessed_at"};
inline constexpr QLatin1String isStarred{"is_starred"};
inline constexpr QLatin1String isPrimaryForPresentation{"is_primary_for_presentation"};
inline constexpr QLatin1String slideNumber{"slide_number"};
inline constexpr QLatin1String sectionOrder{"section_order"};
inline constexpr QLatin1String displayOrder{"display_order"};
inline constexpr QLatin1String startedAt{"started_at"};
inline constexpr QLatin1String enteredAt{"entered_at"};
inline constexpr QLatin1String name{"name"};
inline constexpr QLatin1String avatarUrl{"avatar_url"};
inline constexpr QLatin1String bio{"bio"};
inline constexpr QLatin1String folderId{"folder_id"};
inline constexpr QLatin1String parentFolderId{"parent_folder_id"};
inline constexpr QLatin1String icon{"icon"};
inline constexpr QLatin1String contactUserId{"contact_user_id"};
inline constexpr QLatin1String initiatedBy{"initiated_by"};
inline constexpr QLatin1String sharedWithUserId{"shared_with_user_id"};
inline constexpr QLatin1String invitedBy{"invited_by"};
inline constexpr QLatin1String acceptedAt{"accepted_at"};
inline constexpr QLatin1String role{"role"};
inline constexpr QLatin1String token{"token"};
inline constexpr QLatin1String createdBy{"created_by"};
inline constexpr QLatin1String expiresAt{"expires_at"};
inline constexpr QLatin1String maxUses{"max_uses"};
inline constexpr QLatin1String useCount{"use_count"};
inline constexpr QLatin1String isActive{"is_active"};
inline constexpr QLatin1String startedBy{"started_by"};
inline constexpr QLatin1String currentSlide{"current_slide"};
inline constexpr QLatin1String isPlaying{"is_playing"};
inline constexpr QLatin1String endedAt{"ended_at"};
inline constexpr QLatin1String sessionType{"session_type"};
inline constexpr QLatin1String deviceType{"device_type"};
inline constexpr QLatin1String joinedAt{"joined_at"};
inline constexpr QLatin1String lastHeartbeat{"last_heartbeat"};
inline constexpr QLatin1String displayName{"display_name"};
inline constexpr QLatin1String ticketId{"ticket_id"};
inline constexpr QLatin1String messageId{"message_id"};
inline constexpr QLatin1String ticketNumber{"ticket_number"};
inline constexpr QLatin1String subject{"subject"};
inline constexpr QLatin1String category{"category"};
inline constexpr QLatin1String priority{"priority"};
inline constexpr QLatin1String body{"body"};
inline constexpr QLatin1String senderType{"sender_type"};
inline constexpr QLatin1String senderId{"sender_id"};
inline constexpr QLatin1String isInternal{"is_internal"};
inline constexpr QLatin1String assignedTo{"assigned_to"};
inline constexpr QLatin1String resolvedAt{"resolved_at"};
inline constexpr QLatin1String closedAt{"closed_at"};
inline constexpr QLatin1String uploadedBy{"uploaded_by"};
inline constexpr QLatin1String fileName{"file_name"};
inline constexpr QLatin1String fileSize{"file_size"};
inline constexpr QLatin1String contentType{"content_type"};
inline constexpr QLatin1String storagePath{"storage_path"};
inline constexpr QLatin1String appVersion{"app_version"};
inline constexpr QLatin1String osVersion{"os_version"};
inline constexpr QLatin1String sessionCode{"session_code"};
inline constexpr QLatin1String joiningAllowed{"joining_allowed"};
inline constexpr QLatin1String presentationName{"presentation_name"};
inline constexpr QLatin1String totalSlides{"total_slides"};
inline constexpr QLatin1String handRaisingEnabled{"hand_raising_enabled"};
inline constexpr QLatin1String questionsAllowed{"questions_allowed"};
inline constexpr QLatin1String handRaisingOpen{"hand_raising_open"};
inline constexpr QLatin1String participantId{"participant_id"};
inline constexpr QLatin1String question{"question"};
inline constexpr QLatin1String position{"position"};
inline constexpr QLatin1String raisedAt{"raised_at"};
inline constexpr QLatin1String acknowledgedAt{"acknowledged_at"};
inline constexpr std::array<QLatin1String, 74> all{
    userId, presentationId, scriptId, sessionId, deletedAt, updatedAt, createdAt, lastAccessedAt,
    isStarred, isPrimaryForPresentation, slideNumber, sectionOrder, displayOrder, startedAt,
    enteredAt, name, avatarUrl, bio, folderId, parentFolderId, icon, contactUserId, initiatedBy,
    sharedWithUserId, invitedBy, acceptedAt, role, token, createdBy, expiresAt, maxUses, useCount,
    isActive, startedBy, currentSlide, isPlaying, endedAt, sessionType, deviceType, joinedAt,
    lastHeartbeat, displayName, ticketId, messageId, ticketNumber, subject, category, priority,
    body, senderType, senderId, isInternal, assignedTo, resolvedAt, closedAt, uploadedBy, fileName,
    fileSize, contentType, storagePath, appVersion, osVersion, sessionCode, joiningAllowed,
    presentationName, totalSlides, handRaisingEnabled, questionsAllowed, handRaisingOpen,
    participantId, question, position, raisedAt, acknowledgedAt,
};
}  // namespace Column

// Remote procedures.
namespace RPC {
inline constexpr QLatin1String searchPresentations{"search_presentations"};
inline constexpr QLatin1String touchPresentation{"touch_presentation"};
inline constexpr QLatin1String softDeletePresentation{"soft_delete_presentation"};
inline constexpr QLatin1String restorePresentation{"restore_presentation"};
inline constexpr QLatin1String hardDeletePresentation{"hard_delete_presentation"};
inline constexpr QLatin1String duplicatePresentation{"duplicate_presentation"};
inline constexpr QLatin1String toggleStar{"toggle_star"};
inline constexpr QLatin1String searchScripts{"search_scripts"};
inline constexpr QLatin1String softDeleteScript{"soft_delete_script"};
inline constexpr QLatin1String restoreScript{"restore_script"};
inline constexpr QLatin1String hardDeleteScript{"hard_delete_script"};
inline constexpr QLatin1String duplicateScript{"duplicate_script"};
inline constexpr QLatin1String replaceSections{"replace_sections"};
inline constexpr QLatin1String toggleScriptStar{"toggle_script_star"};
inline constexpr QLatin1String touchScript{"touch_script"};
inline constexpr QLatin1String linkScript{"link_script"};
inline constexpr QLatin1String unlinkScript{"unlink_script"};
inline constexpr QLatin1String setPrimaryScript{"set_primary_script"};
inline constexpr QLatin1String endPresentationSession{"end_presentation_session"};
inline constexpr QLatin1String getUserAnalytics{"get_user_analytics"};
inline constexpr QLatin1String getPresentationAnalytics{"get_presentation_analytics"};
inline constexpr QLatin1String getScriptAnalytics{"get_script_analytics"};
inline constexpr QLatin1String reorderLinks{"reorder_links"};
inline constexpr QLatin1String upsertSlides{"upsert_slides"};
inline constexpr QLatin1String createFolder{"create_folder"};
inline constexpr QLatin1String renameFolder{"rename_folder"};
inline constexpr QLatin1String deleteFolder{"delete_folder"};
inline constexpr QLatin1String movePresentationToFolder{"move_presentation_to_folder"};
inline constexpr QLatin1String moveFolderToFolder{"move_folder_to_folder"};
inline constexpr QLatin1String createSpeechFolder{"create_speech_folder"};
inline constexpr QLatin1String renameSpeechFolder{"rename_speech_folder"};
inline constexpr QLatin1String deleteSpeechFolder{"delete_speech_folder"};
inline constexpr QLatin1String moveScriptToFolder{"move_script_to_folder"};
inline constexpr QLatin1String moveSpeechFolderToFolder{"move_speech_folder_to_folder"};
inline constexpr QLatin1String getMyContacts{"get_my_contacts"};
inline constexpr QLatin1String sendContactRequest{"send_contact_request"};
inline constexpr QLatin1String getPendingContactRequests{"get_pending_contact_requests"};
inline constexpr QLatin1String getSentContactRequests{"get_sent_contact_requests"};
inline constexpr QLatin1String acceptContactRequest{"accept_contact_request"};
inline constexpr QLatin1String declineContactRequest{"decline_contact_request"};
inline constexpr QLatin1String incrementShareLinkUseCount{"increment_share_link_use_count"};
inline constexpr QLatin1String getSharedWithMeDetails{"get_shared_with_me_details"};
inline constexpr QLatin1String searchUserByEmail{"search_user_by_email"};
inline constexpr QLatin1String searchUserById{"search_user_by_id"};
inline constexpr QLatin1String getPresentationSharesDetails{"get_presentation_shares_details"};
inline constexpr QLatin1String joinPresentationViaShareLink{"join_presentation_via_share_link"};
inline constexpr QLatin1String getShareLinkPreview{"get_share_link_preview"};
inline constexpr QLatin1String createSupportTicket{"create_support_ticket"};
inline constexpr QLatin1String getMySupportTickets{"get_my_support_tickets"};
inline constexpr QLatin1String generateSessionCode{"generate_session_code"};
inline constexpr QLatin1String joinLiveSession{"join_live_session"};
inline constexpr QLatin1String joinLiveSessionByPresentation{"join_live_session_by_presentation"};
inline constexpr QLatin1String leaveLiveSession{"leave_live_session"};
inline constexpr QLatin1String raiseHand{"raise_hand"};
inline constexpr QLatin1String lowerHand{"lower_hand"};
inline constexpr QLatin1String acknowledgeHand{"acknowledge_hand"};
inline constexpr QLatin1String dismissHand{"dismiss_hand"};
inline constexpr QLatin1String clearAllHands{"clear_all_hands"};
inline constexpr QLatin1String toggleHandRaising{"toggle_hand_raising"};
inline constexpr QLatin1String toggleSessionJoining{"toggle_session_joining"};
inline constexpr QLatin1String countSessionParticipants{"count_session_participants"};
inline constexpr QLatin1String createPresentationControlSession{"create_presentation_control_session"};
inline constexpr QLatin1String endPresentationControlSession{"end_presentation_control_session"};
inline constexpr QLatin1String isPresentationControlPairingUsed{"is_presentation_control_pairing_used"};
inline constexpr QLatin1String getPresentationControlStatus{"get_presentation_control_status"};
inline constexpr QLatin1String getControlGrantStatus{"get_control_grant_status"};
inline constexpr QLatin1String listPresentationControlGrants{"list_presentation_control_grants"};
inline constexpr QLatin1String joinControlSession{"join_control_session"};
inline constexpr QLatin1String requestControl{"request_control"};
inline constexpr QLatin1String approveControlRequest{"approve_control_request"};
inline constexpr QLatin1String releaseControl{"release_control"};
inline constexpr QLatin1String revokeControlGrant{"revoke_control_grant"};
inline constexpr QLatin1String heartbeatControlGrant{"heartbeat_control_grant"};
inline constexpr QLatin1String recordPresentationControlEvent{"record_presentation_control_event"};
inline constexpr QLatin1String bleAccountSecret{"ble_account_secret"};
inline constexpr std::array<QLatin1String, 75> all{
    searchPresentations, touchPresentation, softDeletePresentation, restorePresentation,
    hardDeletePresentation, duplicatePresentation, toggleStar, searchScripts, softDeleteScript,
    restoreScript, hardDeleteScript, duplicateScript, replaceSections, toggleScriptStar,
    touchScript, linkScript, unlinkScript, setPrimaryScript, endPresentationSession,
    getUserAnalytics, getPresentationAnalytics, getScriptAnalytics, reorderLinks, upsertSlides,
    createFolder, renameFolder, deleteFolder, movePresentationToFolder, moveFolderToFolder,
    createSpeechFolder, renameSpeechFolder, deleteSpeechFolder, moveScriptToFolder,
    moveSpeechFolderToFolder, getMyContacts, sendContactRequest, getPendingContactRequests,
    getSentContactRequests, acceptContactRequest, declineContactRequest, incrementShareLinkUseCount,
    getSharedWithMeDetails, searchUserByEmail, searchUserById, getPresentationSharesDetails,
    joinPresentationViaShareLink, createSupportTicket, getMySupportTickets, generateSessionCode,
    joinLiveSession, joinLiveSessionByPresentation, leaveLiveSession, raiseHand, lowerHand,
    acknowledgeHand, dismissHand, clearAllHands, toggleHandRaising, toggleSessionJoining,
    createPresentationControlSession, endPresentationControlSession,
    isPresentationControlPairingUsed, getPresentationControlStatus, getControlGrantStatus,
    listPresentationControlGrants, joinControlSession, requestControl, approveControlRequest,
    releaseControl, revokeControlGrant, heartbeatControlGrant, recordPresentationControlEvent,
    bleAccountSecret, getShareLinkPreview, countSessionParticipants,
};
}  // namespace RPC

// The parameter object of one procedure: the keys always sent, and those sent only when the
// caller has a value (left out of the object otherwise, never sent as null).
struct RPCParameterKeys {
    QLatin1String procedure;
    std::span<const QLatin1String> required;
    std::span<const QLatin1String> whenSet;
};

namespace RPC {
// Every procedure with its parameter keys, in the order of `all`.
std::span<const RPCParameterKeys> parameterKeys();
}  // namespace RPC

}  // namespace tamvelo
