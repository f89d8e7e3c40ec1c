// Tables and procedures through the client's query builder.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedUp } from './support.mjs';

let supabase;
let ids;

before(async () => {
  ({ supabase } = await signedUp('tables'));
  const { data, error } = await supabase
    .from('presentations')
    .insert([
      { name: 'Alpha talk', is_starred: false },
      { name: 'Beta, with comma', is_starred: false },
      { name: 'Gamma talk', is_starred: true },
    ])
    .select('id, name');
  assert.equal(error, null);
  ids = Object.fromEntries(data.map((row) => [row.name, row.id]));
});

test('filters, order, range and exact count', async () => {
  const { data, error, count } = await supabase
    .from('presentations')
    .select('name', { count: 'exact' })
    .ilike('name', '%talk%')
    .order('name', { ascending: false })
    .range(0, 0);
  assert.equal(error, null);
  assert.deepEqual(data, [{ name: 'Gamma talk' }]);
  assert.equal(count, 2);
  const head = await supabase.from('presentations').select('*', { count: 'exact', head: true });
  assert.equal(head.count, 3);
});

test('or, and and not', async () => {
  const names = async (query) => (await query.order('name')).data.map((row) => row.name);
  assert.deepEqual(await names(supabase.from('presentations').select('name').or('name.eq.Alpha talk,is_starred.is.true')),
    ['Alpha talk', 'Gamma talk']);
  assert.deepEqual(await names(supabase.from('presentations').select('name').or('name.eq."Beta, with comma",and(is_starred.is.true,name.like.G*)')),
    ['Beta, with comma', 'Gamma talk']);
  assert.deepEqual(await names(supabase.from('presentations').select('name').not('name', 'in', '("Alpha talk","Gamma talk")')),
    ['Beta, with comma']);
  assert.deepEqual(await names(supabase.from('presentations').select('name').not('is_starred', 'is', true).or('name.ilike.*beta*,name.ilike.*alpha*')),
    ['Alpha talk', 'Beta, with comma']);
});

test('renamed and cast columns', async () => {
  const { data, error } = await supabase.from('presentations').select('title:name, starred:is_starred::text').eq('id', ids['Gamma talk']).single();
  assert.equal(error, null);
  assert.deepEqual(data, { title: 'Gamma talk', starred: 'true' });
});

test('embedded relations are refused clearly', async () => {
  const { data, error, status } = await supabase.from('presentations').select('id, scripts(name)');
  assert.equal(data, null);
  assert.equal(status, 400);
  assert.equal(error.code, 'PGRST200');
  assert.match(error.message, /not offered/);
});

test('single, maybeSingle, update, upsert and delete', async () => {
  const one = await supabase.from('presentations').select('name').eq('id', ids['Alpha talk']).single();
  assert.deepEqual(one.data, { name: 'Alpha talk' });
  const none = await supabase.from('presentations').select('name').eq('name', 'nothing').maybeSingle();
  assert.equal(none.data, null);
  assert.equal(none.error, null);
  const updated = await supabase.from('presentations').update({ name: 'Alpha renamed' }).eq('id', ids['Alpha talk']).select('name');
  assert.deepEqual(updated.data, [{ name: 'Alpha renamed' }]);
  const upserted = await supabase.from('presentations').upsert({ id: ids['Alpha talk'], name: 'Alpha again' }).select('name').single();
  assert.equal(upserted.data.name, 'Alpha again');
  const removed = await supabase.from('presentations').delete({ count: 'exact' }).eq('name', 'Alpha again');
  assert.equal(removed.count, 1);
});

test('procedures take select, filters, order, range and count', async () => {
  const { data, error, count } = await supabase
    .rpc('search_presentations', { p_query: 'a' }, { count: 'exact' })
    .select('id, name')
    .neq('name', 'Gamma talk')
    .order('name');
  assert.equal(error, null);
  assert.equal(count, 1);
  assert.deepEqual(data, [{ id: ids['Beta, with comma'], name: 'Beta, with comma' }]);
  // A stable procedure answers GET; a volatile one refuses it.
  const read = await supabase.rpc('search_presentations', { p_query: 'talk' }, { get: true }).select('name');
  assert.deepEqual(read.data, [{ name: 'Gamma talk' }]);
  const head = await supabase.rpc('search_presentations', { p_query: 'a' }, { head: true, count: 'exact' });
  assert.equal(head.count, 2);
  const refused = await supabase.rpc('toggle_star', { p_presentation_id: ids['Gamma talk'] }, { get: true });
  assert.equal(refused.status, 405);
  assert.equal(refused.error.code, 'PGRST101');
  const toggled = await supabase.rpc('toggle_star', { p_presentation_id: ids['Gamma talk'] });
  assert.equal(toggled.data, false);
});

test('errors answer with the hosted statuses', async () => {
  const missing = await supabase.rpc('toggle_star', { p_presentation_id: '00000000-0000-4000-8000-000000000000' });
  assert.equal(missing.error.code, 'P0002');
  assert.equal(missing.status, 500);
  const unknown = await supabase.from('presentations').select('nope');
  assert.equal(unknown.status, 400);
  assert.equal(unknown.error.code, '42703');
  const duplicate = await supabase.from('presentations').insert({ id: ids['Gamma talk'], name: 'copy' });
  assert.equal(duplicate.status, 409);
});
