/*
 * Stores the dictionary and the kind each source is constructed with.
 */
#include "framework/zvf_dict_source.h"

#include "framework/zvf_dict.h"

CZVFDictSource::CZVFDictSource(CZVFDict* dict, Kind kind) : CZVFObject(dict), dict_(dict), kind_(kind) {}

CZVFDictSource::~CZVFDictSource() = default;
