// What the benchmarks share: the plug-in started in the stand-in host as inside a host call, and large
// documents of closed paths.
#pragma once

// The settings record with its defaults and the services that start-up installs (the host, its plug-in
// record and the suites must be up already).
void InstallBenchmarkServices();

// The stand-in host without a display, with a plug-in record in a temporary folder named after `name`, the
// settings record, the suites and the services; once per process.
void StartBenchmarkPlugin(const char* name);

// A new document of n selected closed paths of four curves each (circles of 8 points), `columns` a row, in
// four greys over four layers; stroked or not.
void MakeCirclesDocument(int n, int columns, bool stroked);
