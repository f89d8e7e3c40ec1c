-- The start of the presentation library and the speech scripts: the columns the client reads
-- so far, each row reachable by its owner alone, and the copy and link procedures. Both
-- procedures run with the caller's rights, so row-level security decides what they may touch.

CREATE TABLE public.presentations (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  name text NOT NULL CHECK (length(name) BETWEEN 1 AND 500),
  is_starred boolean NOT NULL DEFAULT false,
  last_accessed_at timestamptz NOT NULL DEFAULT now(),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz
);
CREATE INDEX presentations_user_id ON public.presentations (user_id);
ALTER TABLE public.presentations ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.presentations TO authenticated;
CREATE POLICY presentations_select_own ON public.presentations FOR SELECT TO authenticated
  USING (user_id = auth.uid());
CREATE POLICY presentations_insert_own ON public.presentations FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid());
CREATE POLICY presentations_update_own ON public.presentations FOR UPDATE TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY presentations_delete_own ON public.presentations FOR DELETE TO authenticated
  USING (user_id = auth.uid());
CREATE TRIGGER presentations_updated_at BEFORE UPDATE ON public.presentations
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

CREATE TABLE public.scripts (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  presentation_id uuid REFERENCES public.presentations (id) ON DELETE SET NULL,
  name text NOT NULL CHECK (length(name) BETWEEN 1 AND 500),
  content text NOT NULL DEFAULT '',
  settings jsonb NOT NULL CHECK (jsonb_typeof(settings) = 'object'),
  word_count bigint GENERATED ALWAYS AS (
    CASE WHEN btrim(content) = '' THEN 0
         ELSE coalesce(array_length(regexp_split_to_array(btrim(content), '\s+'), 1), 0) END) STORED,
  -- At 150 words a minute.
  estimated_duration_seconds bigint GENERATED ALWAYS AS (
    CASE WHEN btrim(content) = '' THEN 0
         ELSE coalesce(array_length(regexp_split_to_array(btrim(content), '\s+'), 1), 0) * 60 / 150 END) STORED,
  is_starred boolean NOT NULL DEFAULT false,
  is_primary_for_presentation boolean NOT NULL DEFAULT false,
  last_accessed_at timestamptz NOT NULL DEFAULT now(),
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz,
  folder_id uuid
);
CREATE INDEX scripts_user_id ON public.scripts (user_id);
CREATE INDEX scripts_presentation_id ON public.scripts (presentation_id);
ALTER TABLE public.scripts ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.scripts TO authenticated;
CREATE POLICY scripts_select_own ON public.scripts FOR SELECT TO authenticated
  USING (user_id = auth.uid());
CREATE POLICY scripts_insert_own ON public.scripts FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid());
CREATE POLICY scripts_update_own ON public.scripts FOR UPDATE TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY scripts_delete_own ON public.scripts FOR DELETE TO authenticated
  USING (user_id = auth.uid());
CREATE TRIGGER scripts_updated_at BEFORE UPDATE ON public.scripts
  FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- A copy of one of the caller's presentations, named "<name> (Copy)" unless a name is given.
CREATE FUNCTION public.duplicate_presentation(p_presentation_id uuid, p_new_name text DEFAULT NULL)
RETURNS uuid LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  copy_id uuid;
BEGIN
  INSERT INTO public.presentations (user_id, name)
  SELECT p.user_id, coalesce(p_new_name, p.name || ' (Copy)')
  FROM public.presentations p
  WHERE p.id = p_presentation_id AND p.deleted_at IS NULL
  RETURNING id INTO copy_id;
  IF copy_id IS NULL THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN copy_id;
END
$$;
GRANT EXECUTE ON FUNCTION public.duplicate_presentation(uuid, text) TO authenticated;

-- Links one of the caller's scripts to one of the caller's presentations; as primary, the
-- presentation's other scripts stop being primary.
CREATE FUNCTION public.link_script(p_script_id uuid, p_presentation_id uuid, p_make_primary boolean DEFAULT false)
RETURNS public.scripts LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
DECLARE
  linked public.scripts;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentations p WHERE p.id = p_presentation_id AND p.deleted_at IS NULL) THEN
    RAISE EXCEPTION 'presentation not found' USING ERRCODE = 'P0002';
  END IF;
  IF p_make_primary THEN
    UPDATE public.scripts s SET is_primary_for_presentation = false
    WHERE s.presentation_id = p_presentation_id AND s.id <> p_script_id AND s.is_primary_for_presentation;
  END IF;
  UPDATE public.scripts s
  SET presentation_id = p_presentation_id,
      is_primary_for_presentation = CASE WHEN s.presentation_id IS DISTINCT FROM p_presentation_id THEN p_make_primary
                                         ELSE p_make_primary OR s.is_primary_for_presentation END
  WHERE s.id = p_script_id AND s.deleted_at IS NULL
  RETURNING s.* INTO linked;
  IF linked.id IS NULL THEN
    RAISE EXCEPTION 'script not found' USING ERRCODE = 'P0002';
  END IF;
  RETURN linked;
END
$$;
GRANT EXECUTE ON FUNCTION public.link_script(uuid, uuid, boolean) TO authenticated;
