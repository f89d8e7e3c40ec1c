-- Local accounts sign in with a password (an Argon2id hash, never the password itself).
-- Object bytes move out of the database into files named after each stored version; the row
-- keeps the metadata and the access rules. Objects go with their owner's account, and the
-- avatar bucket takes image types only.

ALTER TABLE auth.users ADD COLUMN encrypted_password text
  CHECK (encrypted_password IS NULL OR encrypted_password LIKE '$argon2id$%');

ALTER TABLE storage.objects ALTER COLUMN content DROP NOT NULL;
ALTER TABLE storage.objects ADD COLUMN version uuid NOT NULL DEFAULT gen_random_uuid();
ALTER TABLE storage.objects ADD COLUMN size bigint NOT NULL DEFAULT 0 CHECK (size >= 0);
UPDATE storage.objects SET size = octet_length(content) WHERE content IS NOT NULL;
CREATE UNIQUE INDEX objects_version ON storage.objects (version);

DELETE FROM storage.objects o WHERE o.owner IS NOT NULL AND NOT EXISTS (SELECT 1 FROM auth.users u WHERE u.id = o.owner);
ALTER TABLE storage.objects ADD CONSTRAINT objects_owner_fkey
  FOREIGN KEY (owner) REFERENCES auth.users (id) ON DELETE CASCADE;

ALTER TABLE storage.buckets ADD COLUMN allowed_mime_types text[];
UPDATE storage.buckets SET allowed_mime_types = ARRAY['image/jpeg', 'image/png', 'image/webp', 'image/gif',
                                                       'image/avif', 'image/heic', 'image/heif']
WHERE id = 'profile-avatars';
