-- File storage: buckets and objects. An object's content lives in the row, so the same
-- row-level security that guards tables decides who may read, write or remove a file.

CREATE SCHEMA storage;
GRANT USAGE ON SCHEMA storage TO authenticated, anon;

CREATE TABLE storage.buckets (
  id text PRIMARY KEY,
  public boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE storage.buckets ENABLE ROW LEVEL SECURITY;

CREATE TABLE storage.objects (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  bucket_id text NOT NULL REFERENCES storage.buckets (id),
  name text NOT NULL CHECK (name <> '' AND left(name, 1) <> '/' AND right(name, 1) <> '/'
                            AND position('//' IN name) = 0),
  owner uuid DEFAULT auth.uid(),
  content bytea NOT NULL,
  content_type text NOT NULL DEFAULT 'application/octet-stream',
  cache_control text NOT NULL DEFAULT 'max-age=3600',
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (bucket_id, name)
);
CREATE INDEX objects_bucket_name ON storage.objects (bucket_id, name text_pattern_ops);
ALTER TABLE storage.objects ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON storage.objects TO authenticated;

-- The folders of an object's name, without the file name.
CREATE FUNCTION storage.foldername(name text) RETURNS text[] LANGUAGE sql IMMUTABLE AS $$
  SELECT (string_to_array(name, '/'))[1 : cardinality(string_to_array(name, '/')) - 1]
$$;
GRANT EXECUTE ON FUNCTION storage.foldername(text) TO authenticated, anon;

INSERT INTO storage.buckets (id, public) VALUES
  ('presentation-assets', false),
  ('presentation-sources', false),
  ('ticket-attachments', false),
  ('profile-avatars', true);

-- Each user owns the folder named after their id (any letter case) in every bucket.
CREATE POLICY objects_owner_folder ON storage.objects FOR ALL TO authenticated
  USING (bucket_id IN ('presentation-assets', 'presentation-sources', 'ticket-attachments', 'profile-avatars')
         AND lower((storage.foldername(name))[1]) = auth.uid()::text)
  WITH CHECK (bucket_id IN ('presentation-assets', 'presentation-sources', 'ticket-attachments', 'profile-avatars')
              AND lower((storage.foldername(name))[1]) = auth.uid()::text);

-- What deleting an account removes. Later migrations replace it to add their own data;
-- rows that reference auth.users with ON DELETE CASCADE go with the user.
CREATE FUNCTION private.delete_user_data(target uuid) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM storage.objects WHERE lower(split_part(name, '/', 1)) = target::text OR owner = target;
  DELETE FROM auth.users WHERE id = target;
END
$$;
