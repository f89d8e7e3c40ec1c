// The stand-in the suite runs against (from run.sh) and fresh signed-in clients of it.
import { createClient } from '@supabase/supabase-js';
import { randomUUID } from 'node:crypto';
import WebSocket from 'ws';

export const url = process.env.TAMVELO_URL;
export const anonKey = process.env.TAMVELO_ANON_KEY;
if (!url || !anonKey) throw new Error('TAMVELO_URL and TAMVELO_ANON_KEY must be set (tests/compat/run.sh sets them)');

export const password = 'compat suite password';

// A client as an application makes it, on its own session; `vsn` picks the realtime protocol.
export function client(vsn) {
  const realtime = { transport: WebSocket, timeout: 5000 };
  if (vsn) realtime.vsn = vsn;
  return createClient(url, anonKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    realtime,
  });
}

export function uniqueEmail(prefix) {
  return `${prefix}-${randomUUID().slice(0, 8)}@example.com`;
}

// A new account, signed in on a client of its own.
export async function signedUp(prefix = 'compat', vsn) {
  const supabase = client(vsn);
  const email = uniqueEmail(prefix);
  const { data, error } = await supabase.auth.signUp({ email, password, options: { data: { full_name: prefix } } });
  if (error) throw error;
  return { supabase, email, user: data.user, session: data.session };
}

// Waits for `count` calls of the returned callback, or fails after a while.
export function collector(count = 1, timeoutMs = 5000) {
  const items = [];
  let done;
  const finished = new Promise((resolve, reject) => {
    done = resolve;
    setTimeout(() => reject(new Error(`expected ${count} messages, got ${items.length}`)), timeoutMs).unref();
  });
  const take = (item) => {
    items.push(item);
    if (items.length === count) done(items);
  };
  return { take, finished };
}

export async function subscribed(channel) {
  await new Promise((resolve, reject) => {
    channel.subscribe((status, error) => {
      if (status === 'SUBSCRIBED') resolve();
      else if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(error ?? new Error(status));
    });
  });
  return channel;
}
