// The lint of the page's modules (src/web), its workers and the browser
// tests (tests/web): ESLint's recommended rules, with the globals each runs
// among. Run by .ci/lint from .ci/js/node_modules, offline.
import js from '@eslint/js';
import globals from 'globals';

export default [
  // The offline copy's worker is a template until the build stamps it:
  // .ci/lint reads the stamped one in the web build.
  { ignores: ['**/node_modules/**', 'src/web/sw.js'] },
  js.configs.recommended,
  {
    files: ['src/web/**/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser } },
  },
  {
    // Classic worker scripts: the coach's, its share workers' and the
    // offline copy's.
    files: ['src/web/coach_worker.js', 'src/web/share_worker.js', 'src/web/sw.js', 'build/web/sw.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.worker, SleuthCoach: 'readonly', SleuthShare: 'readonly' },
    },
  },
  {
    files: ['tests/web/**/*.mjs', '.ci/js/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
  {
    rules: {
      // A rest pattern's siblings are what it leaves out.
      'no-unused-vars': ['error', { caughtErrors: 'none', ignoreRestSiblings: true }],
    },
  },
];
