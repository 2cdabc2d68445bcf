// Documents opened from and saved to SVG files.
//
// The file form: layers are Inkscape layer groups (inkscape:groupmode="layer", title in inkscape:label)
// written bottom layer first, each with a transform that flips the y axis so that coordinates inside
// are the artwork's own (y up) and survive a round trip exactly. Spot colours are named solid swatches
// (linearGradient with osb:paint="solid") referenced as fill="url(#Name)". What plain SVG cannot say
// lives in attributes of the namespace kVelostaSvgNamespace (prefix "velosta"): art tags as
// velosta:tag-NAME, exact colours, tints, overprint, corner bytes, guide and layer flags.
#pragma once

#include <string>

#include "DocumentModel.h"

namespace hostdoc {

#define kVelostaSvgNamespace "urn:velosta:svg:1"

constexpr ASErr kSvgFormatErr = VelostaFourCC("SVG!");   // the file is not a readable SVG document
constexpr ASErr kSvgFileErr = VelostaFourCC("FIL!");     // the file cannot be opened, read or written

// Reads an SVG document into a new document that is not yet open (the caller adopts it). On error
// nothing is created and *error says what is wrong, naming the line.
ASErr ReadSvgText(const std::string& text, Document** out, std::string* error);
ASErr ReadSvgFile(const std::string& path, Document** out, std::string* error);
// Opens the file as the current document.
ASErr OpenSvgDocument(const std::string& path, Document** out, std::string* error);

std::string WriteSvgText(const Document& document);
// Writes through a temporary file in the same folder, renamed into place.
ASErr WriteSvgFile(const Document& document, const std::string& path, std::string* error);

}  // namespace hostdoc
