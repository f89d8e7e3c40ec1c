-- When a refresh token was rotated, on the gateway's clock: a copy of it that comes back
-- shortly after (two refreshes that raced) still gets the session.
ALTER TABLE auth.refresh_tokens ADD COLUMN revoked_epoch bigint;
