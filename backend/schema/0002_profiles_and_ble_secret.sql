-- The public profile of each account and its per-account Bluetooth secret.

CREATE TABLE public.user_profiles (
  user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
  display_name text CHECK (display_name IS NULL OR length(display_name) BETWEEN 1 AND 200),
  avatar_url text,
  bio text,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE public.user_profiles ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.user_profiles TO authenticated;
CREATE POLICY user_profiles_select_own ON public.user_profiles FOR SELECT TO authenticated
  USING (user_id = auth.uid());
CREATE POLICY user_profiles_insert_own ON public.user_profiles FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid());
CREATE POLICY user_profiles_update_own ON public.user_profiles FOR UPDATE TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY user_profiles_delete_own ON public.user_profiles FOR DELETE TO authenticated
  USING (user_id = auth.uid());
CREATE TRIGGER user_profiles_updated_at BEFORE UPDATE ON public.user_profiles
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

CREATE TABLE private.ble_account_secrets (
  user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
  secret bytea NOT NULL DEFAULT extensions.gen_random_bytes(32) CHECK (length(secret) = 32),
  created_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE private.ble_account_secrets ENABLE ROW LEVEL SECURITY;

-- Runs with raised rights, so it checks the caller itself and only ever reads the caller's row.
CREATE FUNCTION public.ble_account_secret() RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  caller uuid := auth.uid();
  key bytea;
BEGIN
  IF caller IS NULL THEN
    RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
  END IF;
  INSERT INTO private.ble_account_secrets (user_id) VALUES (caller) ON CONFLICT (user_id) DO NOTHING;
  SELECT s.secret INTO key FROM private.ble_account_secrets s WHERE s.user_id = caller;
  RETURN encode(key, 'base64');
END
$$;
GRANT EXECUTE ON FUNCTION public.ble_account_secret() TO authenticated;
