// Every error code the plug-in raises or shows: its own, the host's four-character codes, OS and USB codes.
#pragma once

#include <cstdint>

#include "SPTypes.h"

// The plug-in's own codes
constexpr int32_t kReadTimeOverErr = 0x7001;
constexpr int32_t kFixedOverflowErr = 0x7002;
constexpr int32_t kFixedUnderflowErr = 0x7003;
constexpr int32_t kPlotOutErr = 0x7004;
constexpr int32_t kUserCanceledErr = 0x7007;  // the user cancelled: never shown
constexpr int32_t kUnknownErr = 0x700a;
constexpr int32_t kTooManyTomboErr = 0x700b;
constexpr int32_t kTomboNotFoundErr = 0x700c;
constexpr int32_t kTomboInvalidErr = 0x700d;
constexpr int32_t kTomboNotDetectedErr = 0x700e;
constexpr int32_t kTomboSizeErr = 0x700f;
constexpr int32_t kFileNotFoundErr = 0x7010;
constexpr int32_t kPathFinderErr = 0x7011;
constexpr int32_t kModifyPathErr = 0x7012;
constexpr int32_t kMediaNameErr = 0x7013;
constexpr int32_t kNoDataErr = 0x7014;
constexpr int32_t kPortNotFoundErr = 0x7015;
constexpr int32_t kTilingErr = 0x7016;
constexpr int32_t kUSBHardwareErr = 0x7017;
constexpr int32_t kCutConditionSelectErr = 0x7018;
constexpr int32_t kImpossibleArtErr = 0x7019;
constexpr int32_t kImpossibleArt2Err = 0x701a;
constexpr int32_t kInternetConnectErr = 0x701b;
constexpr int32_t kFitErr = 0x701c;
constexpr int32_t kLanguageFileNotFoundErr = 0x701d;
constexpr int32_t kTilingDataNotFoundErr = 0x701e;
constexpr int32_t kNotTolvarPlotterErr = 0x701f;
// Codes of the cut-condition documents; the error table has no row for them, so alerts show the number.
constexpr int32_t kDOMTreeNotInitializedErr = 0x7020;  // the document has no container
constexpr int32_t kDOMInvalidNodeErr = 0x7021;         // a null element position
constexpr int32_t kXMLFileReadingErr = 0x7022;
constexpr int32_t kXMLFileWritingErr = 0x7023;
constexpr int32_t kCutConditionFileFormatErr = 0x7024;
constexpr int32_t kOverlappedMediaNameErr = 0x7025;
constexpr int32_t kCutConditionNameNotFoundErr = 0x7026;
constexpr int32_t kNoData2Err = 0x7027;
constexpr int32_t kFunctionNotSupportErr = 0x7028;
constexpr int32_t kHotFolderNotFoundErr = 0x7029;
constexpr int32_t kTomboNotInPrintLayerErr = 0x702a;
constexpr int32_t kMediaUndetectingErr = 0x702b;
constexpr int32_t kUSBPortNotFoundErr = 0x702c;
constexpr int32_t kLANPortNotFoundErr = 0x702d;
constexpr int32_t kSerialPortNotFoundErr = 0x702e;
constexpr int32_t kPortNotSelectedErr = 0x702f;
constexpr int32_t kUnknownErr2 = 0x7030;
constexpr int32_t kTimeoutErr = 0x7031;
constexpr int32_t kBitmapFontErr = 221;
// Start-up could not bring up the GUI toolkit (no display): reported, and the plug-in stays unloaded.
constexpr int32_t kToolkitStartErr = 0x7032;
// A typed IP address that is not four numbers of 0 to 255: refused before it is stored.
constexpr int32_t kIPAddressErr = 0x7033;
// The person cancelled a job while the plotter took no data, and it took none after the Cancel either: the
// plotter may hold part of a command.
constexpr int32_t kPlotterHeldErr = 0x7034;
// The plotter answered a query with something that cannot be what was asked: no numbers, numbers beyond the
// plotter's range, a sheet of negative size.
constexpr int32_t kPlotterReplyErr = 0x7035;
// A document (the user's guide, a PDF) could not be opened: the desktop has no program that shows it.
constexpr int32_t kNoDocumentViewerErr = 0x7036;
// The job was cancelled while the plotter still took data, and the line still held some of it once the time its
// speed gives had passed: what was left was dropped, and the plotter may hold part of a command.
constexpr int32_t kPlotterCutShortErr = 0x7037;
// Cut-condition files: a name the running language's encoding cannot hold, a line longer than 1023 bytes, a
// file that ends inside its list, and a library that was kept unchanged (unreadable at start) and so is not
// written over.
constexpr int32_t kConditionTextLanguageErr = 0x7040;
constexpr int32_t kConditionLineTooLongErr = 0x7041;
constexpr int32_t kConditionFileTruncatedErr = 0x7042;
constexpr int32_t kConditionFileKeptErr = 0x7043;

// The host's four-character codes
constexpr int32_t kHostCanceledErr = VelostaFourCC("STOP");
constexpr int32_t kHostNoDocumentErr = VelostaFourCC("DOC?");
constexpr int32_t kHostTagNotFoundErr = VelostaFourCC("TGNF");
constexpr int32_t kHostSegmentOverflowErr = VelostaFourCC("SGEM");
constexpr int32_t kHostOutOfMemoryErr = VelostaFourCC("!MEM");
constexpr int32_t kHostOutOfMemoryErr2 = VelostaFourCC("DHUH");
constexpr int32_t kHostSuiteNotFoundErr = kSPSuiteNotFoundError;  // 'S!Fd'

// OS codes
constexpr int32_t kSysPortInUseErr = -97;
constexpr int32_t kSysMemFullErr = -108;
constexpr int32_t kSysMemFullErr2 = -152;
constexpr int32_t kSysReadErr = -19;

// USB codes shown as a hardware error: -6901..-6916, -6948, -6949, -6950, -6969..-6999, -22
constexpr int32_t kUSBFirstErr = -6901;
constexpr int32_t kUSBLastErr = -6999;
