// The batch host as a job sees it: the current batch, its parameter sets, the log and the state
// publisher. Everything handed out stays with the host, which releases it when the job ends.
#pragma once

#include "ZYLPlatformExport.h"
#include "ZYLUnicodeString.h"

class ZYLPLATFORM_API ZYLIABatchParameter {
  public:
    virtual ~ZYLIABatchParameter();
    // Stores the value (a BSTR that stays with the host) on every call.
    virtual HRESULT GetValue(BSTR* oValue) = 0;
};

class ZYLPLATFORM_API ZYLIABatchParameters {
  public:
    virtual ~ZYLIABatchParameters();
    // Negative when the parameter cannot be had; *oParameter then stays null.
    virtual HRESULT GetParameter(const BSTR& iName, ZYLIABatchParameter** oParameter) = 0;
};

class ZYLPLATFORM_API ZYLIABatch {
  public:
    virtual ~ZYLIABatch();
    // Negative when the set cannot be had; *oParameters then stays null.
    virtual HRESULT GetInputParameters(ZYLIABatchParameters** oParameters) = 0;
    virtual HRESULT GetOutputParameters(ZYLIABatchParameters** oParameters) = 0;
};

// The running job's batch, null when there is none.
ZYLPLATFORM_API ZYLIABatch* GetBatchAccess();

class ZYLPLATFORM_API ZYLBatUtil {
  public:
    // Appends the text, formatted with the further arguments printf-style, to the batch log.
    static int PutInLog(const char* iFormat, ...);
    // Appends the text unchanged.
    static int PutInLog(const ZYLUnicodeString& iText);
};

class ZYLPLATFORM_API ZYLBatStatePub {
  public:
    // The state publisher of the running job, null when there is none.
    static ZYLBatStatePub* GetStatePub();
    virtual int PublishState(int iState);
    virtual ~ZYLBatStatePub();
};
