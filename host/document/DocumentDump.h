// A readable text dump of a document (layers, art tree, styles, tags, selection) that tests and vhost
// compare against.
#pragma once

#include <string>

#include "DocumentModel.h"

namespace hostdoc {

// One line per layer and per art, indented by depth, top first. Numbers use the shortest exact form;
// handles and ids do not appear, so two documents with the same content dump the same.
std::string DumpDocument(const Document& document);
std::string DumpColor(const Document& document, const AIColor& color);

}  // namespace hostdoc
