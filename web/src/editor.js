// The "Changelog" editor: CodeMirror 6 with line numbers, the problems'
// marks in a gutter of their own and on their lines, undo and search.
import {EditorState, RangeSet, RangeSetBuilder, StateEffect, StateField} from '@codemirror/state';
import {
  EditorView, Decoration, GutterMarker, gutter, keymap, lineNumbers, highlightActiveLine,
  highlightActiveLineGutter, highlightSpecialChars, drawSelection,
} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap, indentWithTab} from '@codemirror/commands';
import {search, searchKeymap, highlightSelectionMatches} from '@codemirror/search';

// The editor's lines that have problems, with the first problem of each.
const setProblems = StateEffect.define();

class ProblemMarker extends GutterMarker {
  constructor(message) {
    super();
    this.message = message;
  }
  eq(other) { return other.message === this.message; }
  toDOM() {
    const mark = document.createElement('span');
    mark.className = 'problem-mark';
    mark.title = this.message;
    mark.textContent = '▶';
    return mark;
  }
}

const problemLine = Decoration.line({class: 'cm-problem-line'});

// Sorted editor line numbers and their messages, kept as marks and line
// decorations, mapped through edits until the next result replaces them.
const problemField = StateField.define({
  create: () => ({markers: RangeSet.empty, lines: Decoration.none}),
  update(value, transaction) {
    for (const effect of transaction.effects) {
      if (!effect.is(setProblems)) continue;
      const doc = transaction.state.doc;
      const markers = new RangeSetBuilder();
      const lines = new RangeSetBuilder();
      for (const [number, message] of effect.value) {
        if (number < 1 || number > doc.lines) continue;
        const from = doc.line(number).from;
        markers.add(from, from, new ProblemMarker(message));
        lines.add(from, from, problemLine);
      }
      return {markers: markers.finish(), lines: lines.finish()};
    }
    if (!transaction.docChanged) return value;
    return {markers: value.markers.map(transaction.changes), lines: value.lines.map(transaction.changes)};
  },
  provide: (field) => EditorView.decorations.from(field, (value) => value.lines),
});

const theme = EditorView.theme({
  '&': {height: '100%', backgroundColor: 'var(--base)', color: 'var(--text)'},
  '.cm-scroller': {fontFamily: 'var(--mono)', lineHeight: '1.4'},
  '.cm-content': {caretColor: 'var(--highlight)'},
  '.cm-cursor': {borderLeftColor: 'var(--highlight)'},
  '.cm-gutters': {backgroundColor: 'var(--window)', color: 'var(--muted)', border: 'none'},
  '.cm-activeLine': {backgroundColor: '#12343266'},
  '.cm-activeLineGutter': {backgroundColor: '#1b4d4a'},
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground': {backgroundColor: '#2bb3a355'},
  '.cm-problem-line': {backgroundColor: '#5a121288'},
  '.cm-problem-gutter': {width: '1.2em'},
  '.cm-panels': {backgroundColor: 'var(--window)', color: 'var(--text)'},
  '.cm-textfield': {backgroundColor: 'var(--base)', color: 'var(--text)', border: '1px solid var(--button)'},
  '.cm-button': {backgroundImage: 'none', backgroundColor: 'var(--button)', color: 'var(--text)'},
}, {dark: true});

export function createEditor(parent, {text, onChange, onCursor}) {
  let cursorLine = 1;
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(),
        gutter({class: 'cm-problem-gutter', markers: (v) => v.state.field(problemField).markers}),
        problemField,
        highlightActiveLineGutter(),
        highlightSpecialChars(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        highlightSelectionMatches(),
        search({top: true}),
        keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, indentWithTab]),
        theme,
        EditorView.contentAttributes.of({'aria-label': 'Changelog'}),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update);
          if (update.docChanged || update.selectionSet) {
            const line = update.state.doc.lineAt(update.state.selection.main.head).number;
            if (line !== cursorLine || update.docChanged) {
              cursorLine = line;
              onCursor(update.state.selection.main.head);
            }
          }
        }),
      ],
    }),
  });
  return {
    view,
    // Replaces the whole text (one undo step): a string or a Text.
    setText(newText) {
      view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: newText},
                     selection: {anchor: 0}, scrollIntoView: true});
    },
    text: () => view.state.doc.toString(),
    showProblems(entries) { view.dispatch({effects: setProblems.of(entries)}); },
    // Puts the cursor at `position` and brings it in sight.
    goTo(position) {
      view.dispatch({selection: {anchor: position}, scrollIntoView: true});
      view.focus();
    },
  };
}
