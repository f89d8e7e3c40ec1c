-- Support requests: at most ten opened per account a day, and the five-file bound of a
-- request kept under concurrent uploads.

INSERT INTO private.rate_limits (name, action, max_count, per, per_target, refusal) VALUES
  ('support_tickets', 'support_ticket', 10, '1 day', false,
   'You have sent many support requests today. Please try again tomorrow.');

CREATE FUNCTION private.count_support_ticket() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $$
BEGIN
  PERFORM private.count_act(NEW.user_id, 'support_ticket');
  RETURN NEW;
END
$$;
CREATE TRIGGER support_tickets_count BEFORE INSERT ON public.support_tickets
  FOR EACH ROW EXECUTE FUNCTION private.count_support_ticket();

-- Uploads to one request wait for each other here, and the count is read after the wait, so
-- it sees every file a concurrent upload committed.
CREATE OR REPLACE FUNCTION access.ticket_attachment_fits(object_name text, object_size bigint) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = '' AS $$
DECLARE
  folder text := lower(split_part(object_name, '/', 1)) || '/' || lower(split_part(object_name, '/', 2));
BEGIN
  IF object_size > 10 * 1024 * 1024 THEN
    RETURN false;
  END IF;
  PERFORM pg_advisory_xact_lock(hashtext('ticket_attachments'), hashtext(folder));
  RETURN (SELECT count(*) FROM storage.objects o
          WHERE o.bucket_id = 'ticket-attachments' AND o.name <> object_name
            AND lower(split_part(o.name, '/', 1)) || '/' || lower(split_part(o.name, '/', 2)) = folder) < 5;
END
$$;
