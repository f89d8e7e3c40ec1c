-- When each sign-in session was last used (signed in or refreshed), on the gateway's clock: a
-- session unused for long ends, and an account keeps only its most recently used ones. Ended
-- sessions, long-unused ones and sign-in codes never exchanged are removed a few at a time,
-- found by these indexes.
ALTER TABLE auth.sessions ADD COLUMN active_epoch bigint;
UPDATE auth.sessions s SET active_epoch = coalesce(
  (SELECT max(coalesce(t.revoked_epoch, extract(epoch FROM t.created_at)::bigint)) FROM auth.refresh_tokens t WHERE t.session_id = s.id),
  extract(epoch FROM s.created_at)::bigint);
ALTER TABLE auth.sessions ALTER COLUMN active_epoch SET NOT NULL,
  ALTER COLUMN active_epoch SET DEFAULT extract(epoch FROM now())::bigint;
CREATE INDEX sessions_user_activity ON auth.sessions (user_id, active_epoch);
CREATE INDEX sessions_activity ON auth.sessions (active_epoch);
CREATE INDEX sessions_ended ON auth.sessions (revoked_at) WHERE revoked_at IS NOT NULL;
CREATE INDEX flow_state_age ON auth.flow_state (created_epoch);
