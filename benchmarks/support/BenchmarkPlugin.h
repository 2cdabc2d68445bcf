// What the benchmarks share: the plug-in started in the stand-in host as inside a host call, large documents
// of closed paths, and single paths to build other documents of.
#pragma once

#include <vector>

#include "AIPath.h"
#include "AIPathStyle.h"
#include "document/DocumentModel.h"

// The settings record with its defaults and the services that start-up installs (the host, its plug-in
// record and the suites must be up already).
void InstallBenchmarkServices();

// The stand-in host without a display, with a plug-in record in a temporary folder named after `name`, the
// settings record, the suites and the services; once per process.
void StartBenchmarkPlugin(const char* name);

// A new document of n selected closed paths of four curves each (circles of 8 points), `columns` a row, in
// four greys over four layers; stroked or not.
void MakeCirclesDocument(int n, int columns, bool stroked);

// A point of a path with no handles.
AIPathSegment Corner(double h, double v);

// A path of the segments inside group (at its bottom): a closed one filled in fill and not stroked, an open one
// not filled and stroked 1 pt wide in grey 1.
hostdoc::ArtId AddPath(hostdoc::Document* doc, hostdoc::ArtId group, const std::vector<AIPathSegment>& segments,
                       bool closed, const AIColor& fill);
