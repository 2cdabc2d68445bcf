// A run of the toolkit that nobody watches (tests, galleries, benchmarks, a batch or scripted run of
// vhost): what the toolkit would show in a modal box goes to standard error instead, since nobody would
// ever press that box and the run would wait forever.
#pragma once

// From now on the toolkit's log messages and failed assertions are written to standard error, one line
// each. `onError`, when given, also receives the text of every error and warning logged, so that a test
// can fail on them; a later call replaces it. A later wxSetAssertHandler of the caller's own still wins.
void LogToStandardError(void (*onError)(const char* text) = nullptr);
