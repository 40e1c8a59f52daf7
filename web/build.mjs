// Bundles the page into one file: the worker (with the WebAssembly module
// inline) as text, the glyphs as bytes, the page's script and style, all in
// the HTML template.
// Usage: node build.mjs WASM-MODULE GLYPHS.bin.gz VERSION OUT.html
import fs from 'node:fs';
import path from 'node:path';
import * as esbuild from 'esbuild';

const [wasmModule, glyphFile, version, outFile] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
const source = (name) => path.join(here, 'src', name);

const worker = await esbuild.build({
  entryPoints: [source('worker.js')],
  bundle: true,
  write: false,
  format: 'iife',
  minify: true,
  target: 'chrome120',
  alias: {'varnholt-wasm': path.resolve(wasmModule)},
  // The module's paths for node are never taken in a browser.
  external: ['fs', 'path', 'crypto', 'module', 'url'],
  logOverride: {'empty-import-meta': 'silent'},
});

// The worker's text and the glyphs' bytes, as modules of the page's script.
const inlined = {
  name: 'inlined',
  setup(build) {
    build.onResolve({filter: /^varnholt-(worker|glyphs)$/}, (args) => ({path: args.path, namespace: 'inlined'}));
    build.onLoad({filter: /.*/, namespace: 'inlined'}, (args) =>
      args.path === 'varnholt-worker'
          ? {contents: worker.outputFiles[0].text, loader: 'text'}
          : {contents: fs.readFileSync(glyphFile), loader: 'binary'});
  },
};
const page = await esbuild.build({
  entryPoints: [source('main.js')],
  bundle: true,
  write: false,
  format: 'esm',
  minify: true,
  target: 'chrome120',
  plugins: [inlined],
});
const style = await esbuild.transform(fs.readFileSync(source('style.css'), 'utf8'), {loader: 'css', minify: true});

// Nothing in a script may close its element early.
const script = page.outputFiles[0].text.replaceAll('</script', '<\\/script').replaceAll('<!--', '<\\!--');
const html = fs.readFileSync(source('index.html'), 'utf8')
    .replace('/*VERSION*/', () => version)
    .replace('/*STYLE*/', () => style.code)
    .replace('<script>/*SCRIPT*/</script>', () => `<script type="module">${script}</script>`);
fs.mkdirSync(path.dirname(outFile), {recursive: true});
fs.writeFileSync(outFile, html);
console.log(`${outFile}: ${(html.length / 1024 / 1024).toFixed(1)} MiB`);
