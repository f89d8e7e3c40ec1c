-- Practice history: sessions, the slide visits inside them, the figures computed over them,
-- and the presentations-with-statistics view. Everything is limited to the caller's rows.

CREATE TABLE public.presentation_sessions (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
  presentation_id uuid REFERENCES public.presentations (id) ON DELETE CASCADE,
  script_id uuid REFERENCES public.scripts (id) ON DELETE CASCADE,
  session_type text NOT NULL CHECK (session_type IN ('rehearsal', 'live', 'recording', 'speech')),
  started_at timestamptz NOT NULL DEFAULT now(),
  ended_at timestamptz,
  duration_seconds bigint CHECK (duration_seconds IS NULL OR duration_seconds >= 0),
  slides_visited bigint,
  average_time_per_slide_seconds bigint,
  device_type text CHECK (device_type IS NULL OR device_type IN ('ios', 'macos', 'watchos', 'web'))
);
CREATE INDEX presentation_sessions_user_started ON public.presentation_sessions (user_id, started_at DESC);
CREATE INDEX presentation_sessions_presentation ON public.presentation_sessions (presentation_id, started_at DESC);
CREATE INDEX presentation_sessions_script ON public.presentation_sessions (script_id, started_at DESC);
ALTER TABLE public.presentation_sessions ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.presentation_sessions TO authenticated;
CREATE POLICY presentation_sessions_own ON public.presentation_sessions FOR ALL TO authenticated
  USING (user_id = auth.uid())
  WITH CHECK (user_id = auth.uid()
              AND (presentation_id IS NULL OR EXISTS (
                SELECT 1 FROM public.presentations p WHERE p.id = presentation_id AND p.user_id = auth.uid()))
              AND (script_id IS NULL OR EXISTS (
                SELECT 1 FROM public.scripts s WHERE s.id = script_id AND s.user_id = auth.uid())));

-- For requests, the ended figures come from the end procedure only; maintenance through a
-- direct database connection may set them.
CREATE FUNCTION public.presentation_sessions_server_columns() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_user NOT IN ('anon', 'authenticated') THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' THEN
    NEW.ended_at := NULL;
    NEW.duration_seconds := NULL;
    NEW.slides_visited := NULL;
    NEW.average_time_per_slide_seconds := NULL;
  ELSIF current_setting('tamvelo.ending_session', true) IS DISTINCT FROM NEW.id::text THEN
    NEW.started_at := OLD.started_at;
    NEW.ended_at := OLD.ended_at;
    NEW.duration_seconds := OLD.duration_seconds;
    NEW.slides_visited := OLD.slides_visited;
    NEW.average_time_per_slide_seconds := OLD.average_time_per_slide_seconds;
  END IF;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.presentation_sessions_server_columns() TO authenticated;
CREATE TRIGGER presentation_sessions_server_columns BEFORE INSERT OR UPDATE ON public.presentation_sessions
  FOR EACH ROW EXECUTE FUNCTION public.presentation_sessions_server_columns();

CREATE TABLE public.session_slide_timings (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  session_id uuid NOT NULL REFERENCES public.presentation_sessions (id) ON DELETE CASCADE,
  slide_number bigint NOT NULL,
  entered_at timestamptz NOT NULL DEFAULT now(),
  exited_at timestamptz,
  duration_seconds bigint,
  visit_number bigint NOT NULL DEFAULT 1
);
CREATE INDEX session_slide_timings_session ON public.session_slide_timings (session_id, entered_at);
ALTER TABLE public.session_slide_timings ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.session_slide_timings TO authenticated;
CREATE POLICY session_slide_timings_own ON public.session_slide_timings FOR ALL TO authenticated
  USING (EXISTS (SELECT 1 FROM public.presentation_sessions s WHERE s.id = session_id AND s.user_id = auth.uid()))
  WITH CHECK (EXISTS (SELECT 1 FROM public.presentation_sessions s WHERE s.id = session_id AND s.user_id = auth.uid()));

-- The visit number counts the visits of one slide within its session; the duration is the
-- whole seconds between entering and leaving.
CREATE FUNCTION public.session_slide_timings_server_columns() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT count(*) + 1 INTO NEW.visit_number FROM public.session_slide_timings t
    WHERE t.session_id = NEW.session_id AND t.slide_number = NEW.slide_number;
  ELSE
    NEW.session_id := OLD.session_id;
    NEW.slide_number := OLD.slide_number;
    NEW.entered_at := OLD.entered_at;
    NEW.visit_number := OLD.visit_number;
  END IF;
  NEW.duration_seconds := CASE WHEN NEW.exited_at IS NULL THEN NULL
                               ELSE greatest(0, floor(extract(epoch FROM NEW.exited_at - NEW.entered_at)))::bigint END;
  RETURN NEW;
END
$$;
GRANT EXECUTE ON FUNCTION public.session_slide_timings_server_columns() TO authenticated;
CREATE TRIGGER session_slide_timings_server_columns BEFORE INSERT OR UPDATE ON public.session_slide_timings
  FOR EACH ROW EXECUTE FUNCTION public.session_slide_timings_server_columns();

-- Ends a session: open slide visits close now, and the figures are computed from the visits.
-- The duration is the caller's when given, else the time since the start.
CREATE FUNCTION public.end_presentation_session(p_session_id uuid, p_duration_seconds bigint DEFAULT NULL)
RETURNS void LANGUAGE plpgsql SECURITY INVOKER SET search_path = '' AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.presentation_sessions s WHERE s.id = p_session_id) THEN
    RAISE EXCEPTION 'session not found' USING ERRCODE = 'P0002';
  END IF;
  IF p_duration_seconds < 0 THEN
    RAISE EXCEPTION 'a duration cannot be negative' USING ERRCODE = '22023';
  END IF;
  UPDATE public.session_slide_timings t SET exited_at = now()
  WHERE t.session_id = p_session_id AND t.exited_at IS NULL;
  PERFORM set_config('tamvelo.ending_session', p_session_id::text, true);
  UPDATE public.presentation_sessions s
  SET ended_at = now(),
      duration_seconds = coalesce(p_duration_seconds, greatest(0, floor(extract(epoch FROM now() - s.started_at)))::bigint),
      slides_visited = (SELECT count(DISTINCT t.slide_number) FROM public.session_slide_timings t WHERE t.session_id = s.id),
      average_time_per_slide_seconds = (SELECT round(avg(t.duration_seconds))::bigint
                                        FROM public.session_slide_timings t WHERE t.session_id = s.id)
  WHERE s.id = p_session_id;
  PERFORM set_config('tamvelo.ending_session', '', true);
END
$$;
GRANT EXECUTE ON FUNCTION public.end_presentation_session(uuid, bigint) TO authenticated;

-- Figures over a set of completed sessions (those with a duration), as one row. Best is the
-- shortest run, worst the longest; the trend compares the latest run with the mean of the
-- earlier ones, in percent. Weeks start on Monday, in UTC.
CREATE FUNCTION public.session_figures(p_presentation_id uuid, p_script_id uuid)
RETURNS TABLE (total_sessions bigint, total_duration_seconds bigint, avg_duration_seconds bigint,
               best_duration_seconds bigint, worst_duration_seconds bigint, avg_items_visited bigint,
               avg_time_per_item_seconds bigint, last_session_at timestamptz, sessions_this_week bigint,
               sessions_this_month bigint, duration_trend_pct double precision)
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  WITH done AS (
    SELECT s.* FROM public.presentation_sessions s
    WHERE s.user_id = auth.uid() AND s.duration_seconds IS NOT NULL
      AND (p_presentation_id IS NULL OR s.presentation_id = p_presentation_id)
      AND (p_script_id IS NULL OR (s.script_id = p_script_id AND s.session_type = 'speech'))
      AND (p_presentation_id IS NOT NULL OR p_script_id IS NOT NULL)
  ), ranked AS (
    SELECT d.duration_seconds, row_number() OVER (ORDER BY d.started_at DESC, d.id) AS recency FROM done d
  ), earlier AS (
    SELECT avg(r.duration_seconds) AS mean FROM ranked r WHERE r.recency > 1
  )
  SELECT count(*),
         coalesce(sum(d.duration_seconds), 0)::bigint,
         coalesce(round(avg(d.duration_seconds)), 0)::bigint,
         coalesce(min(d.duration_seconds), 0)::bigint,
         coalesce(max(d.duration_seconds), 0)::bigint,
         coalesce(round(avg(d.slides_visited)), 0)::bigint,
         coalesce(round(avg(d.average_time_per_slide_seconds)), 0)::bigint,
         max(d.started_at),
         count(*) FILTER (WHERE d.started_at >= date_trunc('week', now() AT TIME ZONE 'UTC') AT TIME ZONE 'UTC'),
         count(*) FILTER (WHERE d.started_at >= date_trunc('month', now() AT TIME ZONE 'UTC') AT TIME ZONE 'UTC'),
         (SELECT round((((SELECT r.duration_seconds FROM ranked r WHERE r.recency = 1) - e.mean) / e.mean * 100)::numeric, 1)::double precision
          FROM earlier e WHERE e.mean > 0)
  FROM done d
$$;
GRANT EXECUTE ON FUNCTION public.session_figures(uuid, uuid) TO authenticated;

CREATE FUNCTION public.get_presentation_analytics(p_presentation_id uuid)
RETURNS TABLE (total_sessions bigint, total_duration_seconds bigint, avg_duration_seconds bigint,
               best_duration_seconds bigint, worst_duration_seconds bigint, avg_slides_visited bigint,
               avg_time_per_slide_seconds bigint, last_session_at timestamptz, sessions_this_week bigint,
               sessions_this_month bigint, duration_trend_pct double precision)
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  SELECT * FROM public.session_figures(p_presentation_id, NULL) WHERE p_presentation_id IS NOT NULL
$$;
GRANT EXECUTE ON FUNCTION public.get_presentation_analytics(uuid) TO authenticated;

CREATE FUNCTION public.get_script_analytics(p_script_id uuid)
RETURNS TABLE (total_sessions bigint, total_duration_seconds bigint, avg_duration_seconds bigint,
               best_duration_seconds bigint, worst_duration_seconds bigint, avg_bullets_visited bigint,
               avg_time_per_bullet_seconds bigint, last_session_at timestamptz, sessions_this_week bigint,
               sessions_this_month bigint, duration_trend_pct double precision)
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  SELECT * FROM public.session_figures(NULL, p_script_id) WHERE p_script_id IS NOT NULL
$$;
GRANT EXECUTE ON FUNCTION public.get_script_analytics(uuid) TO authenticated;

-- Always the caller's own figures: the id parameter is part of the call's shape only, so no
-- id can reach another user's numbers.
CREATE FUNCTION public.get_user_analytics(p_user_id uuid)
RETURNS TABLE (total_presentations bigint, total_scripts bigint, total_sessions bigint,
               total_session_duration_seconds bigint, avg_presentation_slide_count double precision)
LANGUAGE sql STABLE SECURITY INVOKER SET search_path = '' AS $$
  SELECT (SELECT count(*) FROM public.presentations p WHERE p.user_id = auth.uid() AND p.deleted_at IS NULL),
         (SELECT count(*) FROM public.scripts s WHERE s.user_id = auth.uid() AND s.deleted_at IS NULL),
         (SELECT count(*) FROM public.presentation_sessions s WHERE s.user_id = auth.uid()),
         (SELECT coalesce(sum(s.duration_seconds), 0)::bigint FROM public.presentation_sessions s WHERE s.user_id = auth.uid()),
         (SELECT coalesce(avg(p.slide_count), 0)::double precision FROM public.presentations p
          WHERE p.user_id = auth.uid() AND p.deleted_at IS NULL)
  WHERE auth.uid() IS NOT NULL
$$;
GRANT EXECUTE ON FUNCTION public.get_user_analytics(uuid) TO authenticated;

-- The caller's presentations outside the trash, with the counts of their scripts and
-- sessions. Read with the caller's rights.
CREATE VIEW public.presentations_with_stats WITH (security_invoker = true) AS
SELECT p.id, p.user_id, p.name, p.description, p.source_format, p.source_storage_path, p.external_url,
       p.slide_count, p.is_starred, p.created_at, p.updated_at, p.last_accessed_at, p.folder_id,
       (SELECT count(*) FROM public.scripts s WHERE s.presentation_id = p.id AND s.deleted_at IS NULL) AS script_count,
       (SELECT count(*) FROM public.presentation_sessions x WHERE x.presentation_id = p.id) AS total_sessions,
       (SELECT max(x.started_at) FROM public.presentation_sessions x WHERE x.presentation_id = p.id) AS last_session_at
FROM public.presentations p
WHERE p.deleted_at IS NULL;
GRANT SELECT ON public.presentations_with_stats TO authenticated;
