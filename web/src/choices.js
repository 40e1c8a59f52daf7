// The form's choices kept between visits in the browser's storage for the
// page: the engine, the screen, the input and the three options. Not the
// changelog, which stays only where the author saves it, nor the four text
// fields, which start from their initial values every time.
const kKey = 'varnholt.choices';
export const keptChecks = ['safeIdentifiers', 'asTyped', 'wrap'];
export const keptChoices = ['engine', 'screen', 'input'];

function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;  // storage turned off: nothing is kept
  }
}

// Puts back what an earlier visit kept, where the page still offers it.
export function restoreChoices($) {
  let kept = null;
  try {
    kept = JSON.parse(storage()?.getItem(kKey) ?? 'null');
  } catch {
    kept = null;
  }
  if (!kept || typeof kept !== 'object') return;
  for (const id of keptChecks) {
    if (typeof kept[id] === 'boolean') $(id).checked = kept[id];
  }
  for (const id of keptChoices) {
    const select = $(id);
    if ([...select.options].some((o) => o.value === kept[id])) select.value = kept[id];
  }
}

// Keeps the choices as they are now.
export function keepChoices($) {
  const kept = {};
  for (const id of keptChecks) kept[id] = $(id).checked;
  for (const id of keptChoices) kept[id] = $(id).value;
  try {
    storage()?.setItem(kKey, JSON.stringify(kept));
  } catch {
    // full or refused: the choices are simply not kept
  }
}
