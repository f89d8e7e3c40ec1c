// Auth through the client: sign-up, password sign-in, the user, changing password and e-mail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { client, signedUp, uniqueEmail, password, url, anonKey } from './support.mjs';

test('sign-up and password sign-in', async () => {
  const { email, session, user } = await signedUp('auth');
  assert.ok(session.access_token);
  const other = client();
  const { data, error } = await other.auth.signInWithPassword({ email, password });
  assert.equal(error, null);
  assert.equal(data.user.id, user.id);
  assert.equal((await other.auth.getUser()).data.user.email, email);
  const wrong = await client().auth.signInWithPassword({ email, password: 'not the password' });
  assert.equal(wrong.error.code, 'invalid_credentials');
  const again = await client().auth.signUp({ email, password });
  assert.equal(again.error.code, 'user_already_exists');
});

test('a bad token on the user is refused as bad_jwt', async () => {
  const response = await fetch(`${url}/auth/v1/user`, { headers: { apikey: anonKey, Authorization: 'Bearer not-a-token' } });
  assert.equal(response.status, 403);
  assert.equal((await response.json()).error_code, 'bad_jwt');
  const { error } = await client().auth.getUser('not-a-token');
  assert.equal(error.status, 403);
});

test('a new password keeps this session and ends the others', async () => {
  const { supabase, email } = await signedUp('password');
  const elsewhere = client();
  assert.equal((await elsewhere.auth.signInWithPassword({ email, password })).error, null);
  const changed = await supabase.auth.updateUser({ password: 'a brand new password' });
  assert.equal(changed.error, null);
  assert.equal((await supabase.auth.getUser()).error, null);
  assert.notEqual((await elsewhere.auth.getUser()).error, null);
  assert.notEqual((await client().auth.signInWithPassword({ email, password })).error, null);
  assert.equal((await client().auth.signInWithPassword({ email, password: 'a brand new password' })).error, null);
  assert.equal((await supabase.auth.refreshSession()).error, null);
});

test('a new e-mail', async () => {
  const { supabase } = await signedUp('mail');
  const fresh = uniqueEmail('mail-new');
  const changed = await supabase.auth.updateUser({ email: fresh });
  assert.equal(changed.error, null);
  assert.equal(changed.data.user.email, fresh);
  assert.equal((await client().auth.signInWithPassword({ email: fresh, password })).error, null);
  assert.equal((await supabase.auth.signOut()).error, null);
});

test('an edge function ends the account', async () => {
  const { supabase, email } = await signedUp('leaving');
  const { error } = await supabase.functions.invoke('delete-account', { body: {} });
  assert.equal(error, null);
  assert.notEqual((await client().auth.signInWithPassword({ email, password })).error, null);
});
