// The gadget list of a form description and its builders.
//
// The list is a run of big-endian records without gaps or a count of its own.
// Each record starts with a 22-byte header (id, type, the two axes of its
// position, alignment, four neighbour ids), followed by the fields of its
// type; see widgets/zvf_gadget_init_record.h for what each type carries. A
// builder checks that the record lies within the bytes left, converts the
// fields (layout indexes into pixels, string ids into texts, colours) into a
// GadgetInitRecord, creates the gadget class through the application's
// factory registry and adds it to the handler. An unknown class, a failed
// allocation or a failed init skips the gadget; the list goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/zvf_forward.h"
#include "widgets/zvf_gadget_init_record.h"

// The form-wide values handed to every builder of one list, and how deep the
// list lies in nested handlers.
struct ZVFGadgetListContext {
  uint16_t inset = 0;
  uint16_t focusColour = 0;
  uint8_t focusAlpha = 0;
  int depth = 0;
};

// Byte length of the common header of every record.
constexpr size_t kZVFGadgetHeaderBytes = 22;
// Byte length of a type's fixed part (the whole record for most types); 0
// for type 0 and types above 15.
size_t ZVFGadgetFixedLength(uint8_t type);

// The byte length of the record at `bytes` with `length` bytes left: its
// fixed length, plus 13 per key (type 6), 3 per column (type 12) or its
// child records (type 14, as far as its list reads; see loadGadgetRecords).
// 0 when the record, or anything inside it, does not fit in `length`, or
// when nested handlers stand deeper than CZVFGadgetHandler::kMaxNesting.
// Types 0 and above 15 have no length (0).
size_t ZVFGadgetRecordLength(const uint8_t* bytes, size_t length, int depth);

// A new object of the gadget class registered under the name in the
// application's factory registry; null when no such class is registered
// (or the registry made something other than a gadget).
CZVFGadget* ZVFCreateGadget(CZVFApplication* app, const char* className);

// The layout value at index, 0 for an index outside the 140-entry table (or
// without a table).
int16_t ZVFLayoutValue(uint16_t index);
// The same, with 0xFFFF passed on as 0xFFFF (automatic).
int16_t ZVFLayoutValueOrAuto(uint16_t index);

// Fills the header part of an init record from a record that holds at least
// kZVFGadgetHeaderBytes; the position codes 0xFFF0..0xFFFF are read against
// the handler's inner area.
void ParseGadgetHeader(const CZVFGadgetHandler* handler, const uint8_t* record,
                       GadgetInitRecord* init);

// One builder per type. Each takes a record that the caller has measured
// with ZVFGadgetRecordLength (it lies within the bytes), builds and adds the
// gadget, and returns the record's length.
size_t BuildButton(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildSliderbar(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildLabel(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildCheckbox(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildTextEntry(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildKeyboard(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildGraphic(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildURL(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildList(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildTimer(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildScrollText(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildTable(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
size_t BuildSpinner(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);
// Also takes the record's measured length, which bounds its child records.
size_t BuildNestedHandler(CZVFGadgetHandler* handler, const uint8_t* record, size_t length,
                          const ZVFGadgetListContext& c);
size_t BuildDivider(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c);

// Loads count records from the first `length` bytes into the handler, as
// CZVFGadgetHandler::loadGadgetRecords; returns the bytes of the records
// read. *broken is set when a record did not fit (the rest of the list is
// then unreadable), not when a type 0 ended the list.
size_t ZVFLoadGadgetList(CZVFGadgetHandler* handler, uint16_t count, const uint8_t* bytes,
                         size_t length, const ZVFGadgetListContext& c, bool* broken);
