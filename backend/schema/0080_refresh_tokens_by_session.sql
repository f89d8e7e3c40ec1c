-- A session's refresh tokens are found by the session: each rotation keeps only the newest 20
-- rotated ones, and the sessions rotated before this are trimmed to as many.
CREATE INDEX refresh_tokens_session ON auth.refresh_tokens (session_id, revoked_epoch);

DELETE FROM auth.refresh_tokens t
USING (SELECT token_hash,
              row_number() OVER (PARTITION BY session_id ORDER BY revoked_epoch DESC NULLS LAST, created_at DESC) AS newness
       FROM auth.refresh_tokens WHERE revoked) ranked
WHERE t.token_hash = ranked.token_hash AND ranked.newness > 20;
