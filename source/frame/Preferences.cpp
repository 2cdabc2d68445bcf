// Typed preference access over the host store, the settings' defaults and their loading into `g`.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "AIPreference.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Memory.h"
#include "Predicates.h"
#include "Preferences.h"
#include "Units.h"

namespace {

// Expands to the member's byte offset in PluginGlobals and its size, so each row records where its
// field sits in the record `g` points to. SetDefault and ReadStored reach the field through
// FieldOf, and String, Block and Rect rows use the size as their copy bound.
#define FIELD(f) offsetof(PluginGlobals, f), sizeof(PluginGlobals::f)
// The default goes into the shared double slot as 1.0 or 0.0. SetDefault turns any nonzero number
// back into true.
#define BOOL(k, f, d) \
    { k, PrefKind::Boolean, FIELD(f), (d) ? 1.0 : 0.0, nullptr, nullptr }
// The default is kept as a double and truncated to uint8_t by SetDefault, so BYTE("TomboShape",
// tomboShape, 1) puts 1 into the field.
#define BYTE(k, f, d) \
    { k, PrefKind::Byte, FIELD(f), (double)(d), nullptr, nullptr }
// An int32_t fits exactly in a double, so a default such as 5000 comes back from SetDefault as
// exactly 5000.
#define INT(k, f, d) \
    { k, PrefKind::Integer, FIELD(f), (double)(d), nullptr, nullptr }
// The default is held as a double and narrowed to float only when SetDefault writes it, so float
// precision applies from that point on.
#define REAL(k, f, d) \
    { k, PrefKind::Real, FIELD(f), (double)(d), nullptr, nullptr }
// The text default is copied by CopyTextField with the field's size as the bound, so a default
// never writes past the field.
#define TEXT(k, f, d) \
    { k, PrefKind::String, FIELD(f), 0.0, d, nullptr }
// The default must point at no fewer bytes than the field's size, because SetDefault memcpy's
// exactly entry.size bytes from it.
#define BLOCK(k, f, d) \
    { k, PrefKind::Block, FIELD(f), 0.0, nullptr, d }
// Every Rect row uses kZeroRect as its default, and SetDefault copies the field's size from it, so
// the field must not be larger than an ADMRect.
#define RECT(k, f) \
    { k, PrefKind::Rect, FIELD(f), 0.0, nullptr, &kZeroRect }

// Default for both Rect rows, DialogBounds and CQOutputDialogBounds.
const ADMRect kZeroRect = {0, 0, 0, 0};
// Value-initialised to all zeros. It is the default block for TomboPastPatternID and is sized to
// match that field's kPastPatternIDCount entries.
const int32_t kZeroPatternIDs[kPastPatternIDCount] = {};
// Colour defaults for the Block rows below. SetDefault copies them byte for byte into the
// ADMRGBColor fields.
const ADMRGBColor kGrey = {0x8000, 0x8000, 0x8000};
const ADMRGBColor kBlack = {0, 0, 0};
const ADMRGBColor kRed = {0xFFFF, 0, 0};
const ADMRGBColor kBlue = {0, 0, 0xFFFF};
const ADMRGBColor kOrange = {0xFFFF, 0x8000, 0};
const ADMRGBColor kYellow = {0xFFFF, 0xFFFF, 0};
const ADMRGBColor kGreen = {0, 0xFFFF, 0};
const ADMRGBColor kLightGrey = {0xC000, 0xC000, 0xC000};

// The keys read at start-up, in reading order. The default tools and the hot-folder history are
// handled beside the table (several fields share a key, or one field has ten keys).
const PrefKey kPrefKeys[] = {
    TEXT("Plotter", plotter, "<kRZSeries>"),
    TEXT("Command", command, "<TPL-IIc>"),
    TEXT("StepSize", stepSize, "0.025mm"),
    TEXT("Approximation", approximation, "<kLineApproximation>"),
    TEXT("Port", port, ""),
    TEXT("USBPort", usbPort, "RZ-MV-00"),
    TEXT("LANPort", lanPort, ""),
    TEXT("IPAddress", ipAddress, ""),
    TEXT("Baudrate", baudrate, "9600bps"),
    TEXT("Baudrate384", baudrate384, "38400bps"),
    TEXT("Datalength", datalength, "<k8bitsData>"),
    TEXT("Parity", parity, "<kNonParity>"),
    TEXT("Handshake", handshake, "<kHardHandshake>"),
    INT("PortType", portType, 0),
    INT("USBTimeout", usbTimeout, 30),
    TEXT("LANBroadcastAddress", lanBroadcastAddress, kDefaultLanBroadcastAddress),
    INT("LANCommandPort", lanCommandPort, 11110),
    INT("LANDiscoveryPort", lanDiscoveryPort, 8002),
    INT("LANConnectTimeout", lanConnectTimeout, 5000),
    INT("LANReplyTimeout", lanReplyTimeout, 5000),
    INT("LANDiscoveryWait", lanDiscoveryWait, 100),
    REAL("InitSheetWidth", initSheetWidth, MillimetresToPoints(1300)),
    REAL("InitSheetHeight", initSheetHeight, MillimetresToPoints(2000)),
    BOOL("IPAddressCheck", ipAddressCheck, false),
    BOOL("DispLayerOnly", dispLayerOnly, true),
    BOOL("OpenPath", openPath, true),
    BOOL("LineWidth", lineWidth, true),
    BOOL("OtherCheck", otherCheck, true),
    BOOL("TomboRecog", tomboRecog, true),
    BOOL("CutConditionCheck", cutConditionCheck, true),
    BOOL("SheetRead", sheetRead, true),
    TEXT("InitDispType", initDispType, "<kInitDispSheetWidthRadio>"),
    BOOL("OnlineInfoCheck", onlineInfoCheck, true),
    BOOL("Setup", setup, false),
    BOOL("MoveToCutLayerCaution", moveToCutLayerCaution, true),
    BOOL("HeadMove", headMove, true),
    BOOL("SheetFeed", sheetFeed, true),
    BOOL("SortFlg", sortFlg, true),
    INT("SortType", sortType, 0),
    BOOL("Frame", frame, false),
    BOOL("CenterMark", centerMark, false),
    BOOL("CornerMark", cornerMark, false),
    BOOL("Mirror", mirror, false),
    BOOL("OriginLock", originLock, false),
    BYTE("Separation", separation, 0),  // 0 colour, 1 layer, 2 tile list
    BOOL("TomboIDAuthenticateMode", tomboIDAuthenticateMode, true),
    BOOL("TomboRepeatType", tomboRepeatType, false),
    BOOL("TomboReverseMode", tomboReverseMode, false),
    BOOL("TomboReverseType", tomboReverseType, false),
    BOOL("TomboSizeAdjust", tomboSizeAdjust, true),
    BOOL("AutoCut", autoCut, false),
    TEXT("Unit", unit, "<kUnitMm>"),
    REAL("FrameMarginWidth", frameMarginWidth, 28.346),
    REAL("FrameMarginHeight", frameMarginHeight, 28.346),
    REAL("MarkSize", markSize, 28.346),
    REAL("HorizontalSpace", horizontalSpace, 28.346),
    REAL("VerticalSpace", verticalSpace, 28.346),
    RECT("DialogBounds", dialogBounds),
    BOOL("TilShowSize", tilShowSize, false),
    REAL("TilOverlap", tilOverlap, MillimetresToPoints(10)),
    REAL("TilMarkSize", tilMarkSize, MillimetresToPoints(20)),
    BOOL("TilMark", tilMark, true),
    REAL("TilCutMargin", tilCutMargin, MillimetresToPoints(10)),
    INT("TilBuildOrder", tilBuildOrder, 0),
    INT("TomboWidthRepeat", tomboWidthRepeat, 1),
    INT("TomboHeightRepeat", tomboHeightRepeat, 1),
    INT("TomboHazaiRepeat", tomboHazaiRepeat, 1),
    INT("TomboFirstSearchType", tomboFirstSearchType, 5),
    INT("TomboSecondSearchType", tomboSecondSearchType, 3),
    INT("TomboBWSearchType", tomboBWSearchType, 5),
    INT("CutConditionType", cutConditionType, 0),
    TEXT("CutConditionName", cutConditionName, ""),
    TEXT("PlotTool", plotTool, "CT1"),
    INT("PlotSpeed", plotSpeed, 30),
    INT("PlotPress", plotPress, 100),
    REAL("PlotOffset", plotOffset, 0.3),  // mm
    BOOL("PlotSpeedEnable", plotSpeedEnable, true),
    BOOL("PlotPressEnable", plotPressEnable, true),
    BOOL("PlotOffsetEnable", plotOffsetEnable, true),
    BOOL("OptimizeStart", optimizeStart, false),
    BOOL("OffsetJointLength", offsetJointLength, true),
    BOOL("ReverseInOutSide", reverseInOutSide, false),
    BOOL("ReverseOffset", reverseOffset, false),
    BOOL("MicroJoint", microJoint, true),
    INT("MicroJointNumber", microJointNumber, 1),
    REAL("MicroJointLength", microJointLength, 3),  // mm
    REAL("MicroJointHeight", microJointHeight, 1),  // mm
    BOOL("MicroJointSuspend", microJointSuspend, false),
    BOOL("AutoCutLineCut", autoCutLineCut, true),
    REAL("AutoCutPosition", autoCutPosition, MillimetresToPoints(10)),
    BOOL("HeadMoveOriginRenewal", headMoveOriginRenewal, false),
    TEXT("HeadMoveWidthType", headMoveWidthType, "<kHeadMoveWidthOriginType>"),
    TEXT("HeadMoveHeightType", headMoveHeightType, "<kHeadMoveHeightMaxType>"),
    REAL("HeadMoveWidthAdder", headMoveWidthAdder, 0),
    REAL("HeadMoveHeightAdder", headMoveHeightAdder, 28.346),
    REAL("TrapSize", trapSize, MillimetresToPoints(5)),
    BYTE("TomboShape", tomboShape, 1),  // 0 inward L marks, 1 outward L marks, 2 square marks
    BOOL("TomboMakeFrame", tomboMakeFrame, false),
    BOOL("TomboRoundFill", tomboRoundFill, false),
    BOOL("TomboAddMarkInOut", tomboAddMarkInOut, false),
    BOOL("TomboAddMarkSquare", tomboAddMarkSquare, false),
    REAL("TomboSize", tomboSize, MillimetresToPoints(10)),
    REAL("TomboSquareSize", tomboSquareSize, MillimetresToPoints(10)),
    REAL("TomboLineWidth", tomboLineWidth, MillimetresToPoints(0.4)),
    REAL("TomboFatLineWidth", tomboFatLineWidth, MillimetresToPoints(0.6)),
    BOOL("TomboPatternInfo", tomboPatternInfo, false),
    BLOCK("TomboPastPatternID", tomboPastPatternID, kZeroPatternIDs),
    BOOL("TomboSeparation", tomboSeparation, false),
    BOOL("TomboSepDirection", tomboSepDirection, true),
    INT("TomboSeparationCount", tomboSeparationCount, 2),
    BOOL("TomboMidRevise", tomboMidRevise, false),
    BOOL("TomboMidSepDirection", tomboMidSepDirection, true),
    INT("TomboMidSeparationCount", tomboMidSeparationCount, 2),
    REAL("WeedWidthOffset", weedWidthOffset, MillimetresToPoints(5)),
    REAL("WeedHeightOffset", weedHeightOffset, MillimetresToPoints(5)),
    INT("WeedType", weedType, 0),
    INT("WeedHorizontalDivide", weedHorizontalDivide, 2),
    INT("WeedVerticalDivide", weedVerticalDivide, 2),
    REAL("WeedWidthDistance", weedWidthDistance, MillimetresToPoints(50)),
    REAL("WeedHeightDistance", weedHeightDistance, MillimetresToPoints(50)),
    BOOL("WeedDirection", weedDirection, false),
    INT("ShadowFunction", shadowFunction, 0),
    BLOCK("ShadowColor", shadowColor, &kGrey),
    REAL("ShadowWidthOffset", shadowWidthOffset, MillimetresToPoints(5)),
    REAL("ShadowHeightOffset", shadowHeightOffset, MillimetresToPoints(5)),
    REAL("ShadowScale", shadowScale, 80),
    REAL("ShadowEdgeOffset", shadowEdgeOffset, MillimetresToPoints(5)),
    REAL("ShadowEdgeMiterLimit", shadowEdgeMiterLimit, 4),
    TEXT("ShadowEdgeJoin", shadowEdgeJoin, "<kMiterJoinType>"),
    BOOL("PVCutDirection", pvCutDirection, true),
    BLOCK("PVCCWColor", pvCCWColor, &kBlack),
    BLOCK("PVCWColor", pvCWColor, &kRed),
    BOOL("PVArrow", pvArrow, false),
    BLOCK("PVArrowColor", pvArrowColor, &kBlue),
    BOOL("PVStartPosition", pvStartPosition, true),
    BLOCK("PVStartPositionColor", pvStartPositionColor, &kBlue),
    BOOL("PVEndPosition", pvEndPosition, true),
    BLOCK("PVEndPositionColor", pvEndPositionColor, &kOrange),
    BOOL("PVToolUp", pvToolUp, false),
    BLOCK("PVToolUpColor", pvToolUpColor, &kYellow),
    BOOL("PVCutOrder", pvCutOrder, false),
    BLOCK("PVCutOrderColor", pvCutOrderColor, &kBlack),
    BOOL("PVToolPosition", pvToolPosition, true),
    BLOCK("PVToolPositionColor", pvToolPositionColor, &kGreen),
    BOOL("PVOriginal", pvOriginal, true),
    BLOCK("PVOriginalColor", pvOriginalColor, &kLightGrey),
    INT("PVRate", pvRate, 4),
    TEXT("CQOutputPath", cqOutputPath, ""),
    REAL("CQOutputSheetWidth", cqOutputSheetWidth, MillimetresToPoints(1300)),
    REAL("CQOutputSheetHeight", cqOutputSheetHeight, MillimetresToPoints(2000)),
    REAL("CQOutputWidthMargin", cqOutputWidthMargin, 28.346),
    REAL("CQOutputHeightMargin", cqOutputHeightMargin, 28.346),
    BOOL("CQOutputSheetFeed", cqOutputSheetFeed, true),
    BOOL("CQOutputAutoCut", cqOutputAutoCut, true),
    BOOL("CQOutputClampPress", cqOutputClampPress, false),
    INT("CQOutputWaitTime", cqOutputWaitTime, 0),
    TEXT("CQOutputUnit", cqOutputUnit, "<kUnitMm>"),
    RECT("CQOutputDialogBounds", cqOutputDialogBounds),
    TEXT("ClampPressPrint", clampPressPrint, "<kClampPressHighType>"),
    TEXT("ClampPressCutEnds", clampPressCutEnds, "<kClampPressHighType>"),
    TEXT("ClampPressCutInner", clampPressCutInner, "<kClampPressOffType>"),
    REAL("JoinPathErrRange", joinPathErrRange, MillimetresToPoints(0.05)),
    REAL("ExtractFrameOffset", extractFrameOffset, MillimetresToPoints(1)),
    REAL("ExtractFrameMiterLimit", extractFrameMiterLimit, 4),
    TEXT("ExtractFrameJoin", extractFrameJoin, "<kRoundJoinType>"),
};

#undef FIELD
#undef BOOL
#undef BYTE
#undef INT
#undef REAL
#undef TEXT
#undef BLOCK
#undef RECT

// Default tools per cut-condition kind; kinds 0 and 5 share the roll-cutter keys, kind 1 has the
// cutting-table keys, the other kinds are not stored.
const char* const kDefaultToolNames[kCutConditionKindCount] = {"CT1", "1",  "<kMediaBWToolMillngText>", "1", "CT1",
                                                               "CT1", "CT1"};

// Adds the row's offset to the byte address of `g`. `g` must point to a live PluginGlobals before
// InitGlobal or GetPreference runs, or every table write goes astray.
void* FieldOf(const PrefKey& entry) { return reinterpret_cast<char*>(g) + entry.offset; }

// Reads a boolean key as its raw byte. With the suite absent it returns kSPSuiteNotFoundError. On
// any error *value is left untouched, so a caller's default survives.
ASErr GetByte(const char* prefix, const char* key, uint8_t* value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    ASBoolean stored = 0;
    ASErr err = sAIPreference->GetBooleanPreference(prefix, key, &stored);
    // Only a successful read writes back. The ASBoolean is copied as it is, so a stored 2 stays 2.
    if (err == 0) *value = stored;
    return err;
}

// Normalises the byte: a stored 0 gives false and any other value gives true, so a stored 2 reads
// as true. On error the bool keeps its old value.
ASErr GetBool(const char* prefix, const char* key, bool* value) {
    uint8_t stored = 0;
    ASErr err = GetByte(prefix, key, &stored);
    if (err == 0) *value = stored != 0;
    return err;
}

// Follows GetByte's pattern. The host writes into a local, and *value changes only when the read
// succeeds.
ASErr GetInteger(const char* prefix, const char* key, int32_t* value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    ASInt32 stored = 0;
    ASErr err = sAIPreference->GetIntegerPreference(prefix, key, &stored);
    if (err == 0) *value = stored;
    return err;
}

ASErr GetFloat(const char* prefix, const char* key, float* value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    // The current value seeds the double. Only success writes back, narrowed to float, so a stored
    // 0.3 returns as the float nearest 0.3.
    double stored = *value;
    ASErr err = sAIPreference->GetRealPreference(prefix, key, &stored);
    if (err == 0) *value = (float)stored;
    return err;
}

// Unlike the other getters, this passes the caller's buffer straight to the host. A size of 0 is
// rejected before the host sees it. ReadStored and GetPreference read into scratch buffers so
// their fields stay whole.
ASErr GetString(const char* prefix, const char* key, char* text, size_t size) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    if (size == 0) return kSPBadParameterError;
    // The host cuts a longer text before the character that would not fit.
    return sAIPreference->GetStringPreference(prefix, key, text, size);
}

// A negative size is refused before the cast to size_t, where -1 would become a huge length. The
// last host argument is passed as null.
ASErr GetBlock(const char* prefix, const char* key, void* buffer, int32_t size) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    if (size < 0) return kSPBadParameterError;
    return sAIPreference->GetBlockPreference(prefix, key, buffer, (size_t)size, nullptr);
}

ASErr GetRect(const char* prefix, const char* key, ADMRect* rect) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    // AIRect and ADMRect are separate types, so the values are copied member by member. The
    // current rect seeds the host call, and it is replaced only on success.
    AIRect stored = {rect->left, rect->top, rect->right, rect->bottom};
    ASErr err = sAIPreference->GetRectPreference(prefix, key, &stored);
    if (err == 0) *rect = ADMRect{stored.left, stored.top, stored.right, stored.bottom};
    return err;
}

// Writes a row's default into its field according to the row's kind. Numbers are narrowed from the
// double slot, text is copied within entry.size, and Block and Rect rows memcpy entry.size bytes
// from entry.block.
void SetDefault(const PrefKey& entry) {
    void* field = FieldOf(entry);
    switch (entry.kind) {
        case PrefKind::Boolean: *static_cast<bool*>(field) = entry.number != 0.0; break;
        case PrefKind::Byte: *static_cast<uint8_t*>(field) = (uint8_t)entry.number; break;
        case PrefKind::Integer: *static_cast<int32_t*>(field) = (int32_t)entry.number; break;
        case PrefKind::Real: *static_cast<float*>(field) = (float)entry.number; break;
        case PrefKind::String: CopyTextField(static_cast<char*>(field), entry.size, entry.text); break;
        case PrefKind::Block:
        // Block and Rect share the raw copy. For a Rect row entry.block is kZeroRect.
        case PrefKind::Rect: memcpy(field, entry.block, entry.size); break;
    }
}

// Overlays the stored value of one key on the field. Every getter writes only on success, so a
// missing key or an absent suite keeps whatever SetDefault put there. Errors are not reported.
void ReadStored(const PrefKey& entry) {
    void* field = FieldOf(entry);
    switch (entry.kind) {
        case PrefKind::Boolean: GetBool(kPreferencePrefix, entry.key, static_cast<bool*>(field)); break;
        case PrefKind::Byte: GetByte(kPreferencePrefix, entry.key, static_cast<uint8_t*>(field)); break;
        case PrefKind::Integer: GetInteger(kPreferencePrefix, entry.key, static_cast<int32_t*>(field)); break;
        case PrefKind::Real: GetFloat(kPreferencePrefix, entry.key, static_cast<float*>(field)); break;
        case PrefKind::String: {
            // Read into a scratch buffer so that a failed read leaves the default whole.
            char text[1024];
            // The read is bounded by the smaller of the field size and the scratch size. A
            // 256-byte field reads at most 256 bytes, and a 2048-byte field is limited to 1024.
            if (GetString(kPreferencePrefix, entry.key, text, entry.size < sizeof text ? entry.size : sizeof text) ==
                0) {
                // Copies the text only after a successful read, again bounded by the field's own
                // size.
                CopyTextField(static_cast<char*>(field), entry.size, text);
            }
            break;
        }
        // Block keys are read straight into the field at its full size, with no scratch copy.
        case PrefKind::Block: GetBlock(kPreferencePrefix, entry.key, field, (int32_t)entry.size); break;
        // GetRect seeds with the field's current rect, so the default stays when the read fails.
        case PrefKind::Rect: GetRect(kPreferencePrefix, entry.key, static_cast<ADMRect*>(field)); break;
    }
}

}  // namespace

// The public getters bind a prefix to the shared helpers and return the host's error code. The
// "Old" forms read the older prefix instead.
int32_t GetBooleanPreference(const char* key, bool* value) { return GetBool(kPreferencePrefix, key, value); }
int32_t GetOldBooleanPreference(const char* key, bool* value) { return GetBool(kOldPreferencePrefix, key, value); }
// Booleans are stored as 1 or 0, so any value written here reads back through GetBytePreference as
// 0 or 1.
int32_t PutBooleanPreference(const char* key, bool value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    return sAIPreference->PutBooleanPreference(kPreferencePrefix, key, value ? 1 : 0);
}

int32_t GetBytePreference(const char* key, uint8_t* value) { return GetByte(kPreferencePrefix, key, value); }
int32_t GetOldBytePreference(const char* key, uint8_t* value) { return GetByte(kOldPreferencePrefix, key, value); }
// The byte is stored unchanged through the boolean call. A choice of 2 therefore reads back as 2
// from GetBytePreference, but as true from GetBooleanPreference.
int32_t PutBytePreference(const char* key, uint8_t value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    return sAIPreference->PutBooleanPreference(kPreferencePrefix, key, value);
}

int32_t GetIntegerPreference(const char* key, int32_t* value) { return GetInteger(kPreferencePrefix, key, value); }
int32_t GetOldIntegerPreference(const char* key, int32_t* value) {
    return GetInteger(kOldPreferencePrefix, key, value);
}
int32_t PutIntegerPreference(const char* key, int32_t value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    return sAIPreference->PutIntegerPreference(kPreferencePrefix, key, value);
}

// The error code is dropped, so a caller cannot tell a missing key from a read. The value then
// keeps its prior contents.
void GetFloatPreference(const char* key, float* value) { GetFloat(kPreferencePrefix, key, value); }
int32_t GetOldFloatPreference(const char* key, float* value) { return GetFloat(kOldPreferencePrefix, key, value); }
int32_t PutFloatPreference(const char* key, float value) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    return sAIPreference->PutRealPreference(kPreferencePrefix, key, (double)value);
}

// The size is the whole buffer, terminator included. A size of 0 returns kSPBadParameterError.
int32_t GetStringPreference(const char* key, char* text, size_t size) {
    return GetString(kPreferencePrefix, key, text, size);
}
int32_t GetOldStringPreference(const char* key, char* text, size_t size) {
    return GetString(kOldPreferencePrefix, key, text, size);
}
int32_t PutStringPreference(const char* key, const char* text) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    return sAIPreference->PutStringPreference(kPreferencePrefix, key, text);
}

int32_t GetBlockPreference(const char* key, void* buffer, int32_t size) {
    return GetBlock(kPreferencePrefix, key, buffer, size);
}
// The result is discarded, and on failure the buffer's contents depend on the host.
void GetOldBlockPreference(const char* key, void* buffer, int32_t size) {
    GetBlock(kOldPreferencePrefix, key, buffer, size);
}
int32_t PutBlockPreference(const char* key, const void* buffer, int32_t size) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    if (size < 0) return kSPBadParameterError;
    // The old block is removed first, and the result of that removal is ignored. If the put that
    // follows fails, the key is left absent.
    sAIPreference->RemovePreference(kPreferencePrefix, key);
    return sAIPreference->PutBlockPreference(kPreferencePrefix, key, buffer, (size_t)size);
}

int32_t GetRectPreference(const char* key, ADMRect* rect) { return GetRect(kPreferencePrefix, key, rect); }
int32_t GetOldRectPreference(const char* key, ADMRect* rect) { return GetRect(kOldPreferencePrefix, key, rect); }
// Converts member by member to the host's AIRect before storing.
int32_t PutRectPreference(const char* key, const ADMRect* rect) {
    if (sAIPreference == nullptr) return kSPSuiteNotFoundError;
    AIRect stored = {rect->left, rect->top, rect->right, rect->bottom};
    return sAIPreference->PutRectPreference(kPreferencePrefix, key, &stored);
}

// Does nothing while the suite is absent.
void RemovePreference(const char* key) {
    if (sAIPreference != nullptr) sAIPreference->RemovePreference(kPreferencePrefix, key);
}
void RemoveOldPreference(const char* key) {
    if (sAIPreference != nullptr) sAIPreference->RemovePreference(kOldPreferencePrefix, key);
}

// The span covers every table row. Callers see keys, kinds and defaults, but not the tool or
// history keys.
std::span<const PrefKey> PreferenceKeys() { return kPrefKeys; }

// Resets the whole settings record. It must run before GetPreference, because reads only overwrite
// fields on success. The table is applied first, then the empty history, the per-kind tools, and
// finally the layout fields, which have no keys.
void InitGlobal() {
    for (const PrefKey& entry : kPrefKeys) {
        SetDefault(entry);
    }
    for (int i = 0; i < kHotFolderHistoryCount; ++i) {
        g->cqOutputPathHistory[i][0] = '\0';
    }
    // Every kind gets its name from kDefaultToolNames plus speed 30, press 100 and offset 0.3.
    // These match the PlotSpeed, PlotPress and PlotOffset row defaults.
    for (int kind = 0; kind < kCutConditionKindCount; ++kind) {
        CopyTextField(g->defaultToolName[kind], sizeof g->defaultToolName[kind], kDefaultToolNames[kind]);
        g->defaultToolSpeed[kind] = 30;
        g->defaultToolPress[kind] = 100;
        g->defaultToolOffset[kind] = 0.3f;
    }
    g->layoutOriginX = 0;
    g->layoutOriginY = 0;
    // At 72 points per inch, 1300 mm is 1300 / 25.4 × 72 ≈ 3685.039 points, and 2000 mm is ≈
    // 5669.29 points.
    g->tileWidth = 3685.0393f;   // 1300 mm
    g->tileHeight = 5669.2915f;  // 2000 mm
}

// Reads each table key in table order, then the default-tool keys, then the path history. Each
// value lands over the default InitGlobal set, so it must run after InitGlobal.
void GetPreference() {
    for (const PrefKey& entry : kPrefKeys) {
        ReadStored(entry);
        // The row is found by its offset, so no key string comparison is needed. When
        // CommandLanguageOfStoredName returns null, the text read stays as it is.
        if (entry.offset == offsetof(PluginGlobals, command)) {
            // Older settings stored the language's plain name.
            if (const CommandLanguage* language = CommandLanguageOfStoredName(g->command)) {
                // Replaces the stored name with the language's tag, bounded by the field's size.
                CopyTextField(g->command, sizeof g->command, language->tag);
            }
        }
    }
    struct ToolKeys {
        int kind;
        const char* tool;
        const char* speed;
        const char* press;
        const char* offset;
    };
    // Kinds 0 and 5 read the same RZ keys, so both end up with identical stored values. Kind 1
    // reads the BW keys. Every other kind keeps the values InitGlobal gave it.
    static const ToolKeys kToolKeys[] = {
        {0, "RZDefaultTool", "RZDefaultSpeed", "RZDefaultPress", "RZDefaultOffset"},
        {1, "BWDefaultTool", "BWDefaultSpeed", "BWDefaultPress", "BWDefaultOffset"},
        {5, "RZDefaultTool", "RZDefaultSpeed", "RZDefaultPress", "RZDefaultOffset"},
    };
    for (const ToolKeys& keys : kToolKeys) {
        // The name goes through a scratch buffer the size of the field, so a failed read leaves
        // the default name whole. Speed, press and offset go straight into their fields because
        // those getters write only on success.
        char tool[sizeof g->defaultToolName[0]];
        if (GetStringPreference(keys.tool, tool, sizeof tool) == 0) {
            CopyTextField(g->defaultToolName[keys.kind], sizeof g->defaultToolName[keys.kind], tool);
        }
        GetIntegerPreference(keys.speed, &g->defaultToolSpeed[keys.kind]);
        GetIntegerPreference(keys.press, &g->defaultToolPress[keys.kind]);
        GetFloatPreference(keys.offset, &g->defaultToolOffset[keys.kind]);
    }
    for (int i = 0; i < kHotFolderHistoryCount; ++i) {
        char key[32];
        // Builds the numbered key: i = 3 gives "CQOutputPathHistory3". The 19-character prefix
        // plus digits and terminator fits in 32 bytes.
        snprintf(key, sizeof key, "%s%d", "CQOutputPathHistory", i);
        char path[sizeof g->cqOutputPathHistory[0]];
        // A missing history key leaves the slot empty, as InitGlobal cleared it.
        if (GetStringPreference(key, path, sizeof path) == 0) {
            CopyTextField(g->cqOutputPathHistory[i], sizeof g->cqOutputPathHistory[i], path);
        }
    }
}
