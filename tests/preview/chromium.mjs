// Debian's Chromium, driven by playwright-core from this folder's packages (npm ci here), for
// the browser tests: a test that cannot have them is skipped (exit 77), as ctest expects.
//
//   const { chromium, executablePath } = await chromiumOrSkip();
//   const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export async function chromiumOrSkip() {
  const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(executablePath)) {
    console.log(`SKIPPED: no chromium at ${executablePath} (apt-get install chromium)`);
    process.exit(77);
  }
  try {
    const here = dirname(fileURLToPath(import.meta.url));
    const { chromium } = createRequire(join(here, 'package.json'))('playwright-core');
    return { chromium, executablePath };
  } catch (e) {
    console.log('SKIPPED: playwright-core is missing (npm ci in tests/preview)');
    process.exit(77);
  }
}
