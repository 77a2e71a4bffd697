#pragma once

// Every record object handed to the generic writes of cTWK derives from this, so that one call
// takes any of them; cTWK checks that the object is of the class its RecordKind names.
class cRecord
{
public:
    virtual ~cRecord() = default;
};
