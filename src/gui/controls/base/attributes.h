// Attributes: the numbered settings by which the screens configure a control.
#pragma once

#include <span>
#include <type_traits>

#include "gfx/color.h"
#include "platform/efi/base.h"

// The control base applies those of the first groups; a class reads its own from the same list.
enum class Attr : uint32_t {
  End = 0,

  // Place and size, in pixels of the screen
  X = 301,
  Y = 302,
  Width = 303,
  Height = 304,
  MarginX = 322,
  MarginY = 323,
  AutoHeight = 330,
  AutoWidth = 331,
  AutoSize = 332,

  // Text
  FontFile = 309,
  FontSize = 310,
  TextAlign = 312,  // horizontal, except in the edit box, the option box and the text input
  TextVAlign = 328,
  TextX = 333,
  TextRightMargin = 334,

  // Colours by look. A colour of 0 keeps the present one.
  TextColor = 305,
  TextColorFocused = 314,
  TextColorDisabled = 315,
  TextColorHover = 316,
  TextColorHoverFocused = 317,
  FillColor = 306,
  FillColorFocused = 336,
  FillColorHover = 337,
  FillColorHoverFocused = 338,
  FillColorDisabled = 339,
  FrameColor = 1000,
  FrameColorFocused = 1001,
  FrameColorDisabled = 1002,
  FrameColorHover = 1003,
  FrameColorHoverFocused = 1004,
  FaceColor = 1005,
  FaceColorFocused = 1006,
  FaceColorDisabled = 1007,
  FaceColorHover = 1008,
  FaceColorHoverFocused = 1009,
  ExtraColor = 1024,
  Alpha = 329,
  DrawFace = 393,
  DrawFrame = 394,
  DrawGlow = 395,

  // Pictures by look: a whole file, or a picture of a set (the interface's own set unless another is named)
  ImageFile = 313,
  ImageFileFocused = 324,
  ImageFileHover = 326,
  ImageFileHoverFocused = 327,
  ImageSet = 367,
  ImageSetFocused = 368,
  ImageSetHover = 370,
  ImageSetHoverFocused = 371,
  Image = 372,
  ImageFocused = 373,
  ImageHover = 375,
  ImageHoverFocused = 376,
  IconSet = 377,
  IconSetFocused = 378,
  IconSetHover = 379,
  IconSetHoverFocused = 380,
  IconSetDisabled = 381,
  Icon = 382,
  IconFocused = 383,
  IconHover = 384,
  IconHoverFocused = 385,
  IconDisabled = 386,

  // Focus
  Focusable = 335,
  HighlightFollowsFocus = 366,
  ForwardKeys = 409,

  // Containers. These lengths are unscaled; the container scales them.
  ListDirection = 340,
  ListExtraSize = 341,
  LayoutLeft = 342,
  LayoutTop = 343,
  LayoutColumnGap = 344,
  LayoutRowGap = 345,
  ListStart = 346,
  ListSpacing = 347,

  // Label
  FixedHeight = 402,

  // Buttons
  FaceAutoSize = 349,  // the button is as wide as its label and icon
  IconSize = 350,
  LabelWidth = 351,  // also the button's own
  IconLayout = 352,
  ActivateOnFocus = 392,
  LabelFill = 396,
  LabelFillFocused = 397,
  ClickableUnfocusable = 399,
  ReportHover = 401,
  MultiLineLabel = 406,  // the label keeps its width, whatever the value: it wraps, and TextAlign moves its text

  // Switch
  Legends = 398,
  // A face for each position and look: a whole file, or a picture of a set
  SwitchOnFile = 501,
  SwitchOffFile = 502,
  SwitchOnFileDisabled = 503,
  SwitchOffFileDisabled = 504,
  SwitchOnFileHover = 505,
  SwitchOffFileHover = 506,
  SwitchOnFileFocused = 507,
  SwitchOffFileFocused = 508,
  SwitchOnFileHoverFocused = 509,
  SwitchOffFileHoverFocused = 510,
  SwitchOnSet = 539,
  SwitchOffSet = 540,
  SwitchOnSetDisabled = 541,
  SwitchOffSetDisabled = 542,
  SwitchOnSetHover = 543,
  SwitchOffSetHover = 544,
  SwitchOnSetHoverFocused = 545,
  SwitchOffSetHoverFocused = 546,
  SwitchOnSetFocused = 547,
  SwitchOffSetFocused = 548,
  SwitchOn = 549,
  SwitchOff = 550,
  SwitchOnDisabled = 551,
  SwitchOffDisabled = 552,
  SwitchOnHoverFocused = 553,
  SwitchOffHoverFocused = 554,
  SwitchOnHover = 555,
  SwitchOffHover = 556,
  SwitchOnFocused = 557,
  SwitchOffFocused = 558,

  // Dial
  DialFile = 514,
  NeedleFile = 515,
  SecondNeedleFile = 516,
  StartAngle = 517,
  EndAngle = 518,
  DialImageSet = 559,
  NeedleImageSet = 560,
  SecondNeedleImageSet = 561,
  DialImage = 562,
  NeedleImage = 563,
  SecondNeedleImage = 564,

  // Image with text
  CaptionX = 403,
  CaptionY = 404,

  // Icon button. It has an indicator when both are given.
  IndicatorImage = 604,
  IndicatorImageHover = 605,

  // Option box and list box
  FitRows = 390,  // on by default: the list box is as high as its first ten entries
  MayOpenUpward = 391,
  CancelOnClickElsewhere = 408,
  MarkSelection = 412,   // the list shows its selected entry while it has not the focus
  OneLineEntries = 413,  // an entry too long for its line ends in an ellipsis rather than wrapping
  // The entries' texts are in columns, padded with spaces: each of these, in order, is the stop of the next field
  ColumnStart = 410,
  ColumnEnd = 411,  // the field is right-aligned there
  DropButtonHeight = 512,
  DropButtonWidth = 513,
  // The colours of the entries. Those named Entry go before those named List.
  ListTextColor = 1010,
  ListFillColor = 1011,
  ListTextColorFocused = 1012,
  ListFillColorFocused = 1013,
  ListTextColorHover = 1014,
  ListFillColorHover = 1015,
  EntryTextColor = 1016,
  EntryFillColor = 1017,
  EntryTextColorFocused = 1018,
  EntryFillColorFocused = 1019,
  EntryTextColorHover = 1020,
  EntryFillColorHover = 1021,
  EntryTextColorHoverFocused = 1022,
  EntryFillColorHoverFocused = 1023,

  // Edit box
  CommitOnLeave = 355,

  // Date and time pickers. The pictures of their buttons are files, or sets and indices, as those of any control.
  PickerFieldWidth = 527,
  PickerFieldHeight = 528,
  IncrementFile = 519,
  IncrementFileHover = 521,
  IncrementFileFocused = 522,
  IncrementSet = 565,
  IncrementSetHover = 567,
  IncrementSetFocused = 568,
  IncrementImage = 582,
  IncrementImageHover = 584,
  IncrementImageFocused = 585,
  DecrementFile = 523,
  DecrementFileHover = 525,
  DecrementFileFocused = 526,
  DecrementSet = 569,
  DecrementSetHover = 571,
  DecrementSetFocused = 573,
  DecrementImage = 586,
  DecrementImageHover = 588,
  DecrementImageFocused = 589,
  ConfirmFile = 529,
  ConfirmFileHover = 531,
  ConfirmFileFocused = 532,
  ConfirmSet = 574,
  ConfirmSetHover = 576,
  ConfirmSetFocused = 577,
  ConfirmImage = 590,
  ConfirmImageHover = 592,
  ConfirmImageFocused = 593,
  CancelFile = 533,
  CancelFileHover = 535,
  CancelFileFocused = 536,
  CancelSet = 578,
  CancelSetHover = 580,
  CancelSetFocused = 581,
  CancelImage = 594,
  CancelImageHover = 596,
  CancelImageFocused = 597,

  // Gauge and fan curve graph
  CurveTable = 361,  // points to a FanCurveTable whose curves are in pixels
  PlotOffsetX = 364,
  PlotOffsetY = 365,
  GaugeSetup = 387,  // points to one
  CurveColor = 389,

  // Pages, dialogs and groups
  Navigation = 353,    // a NavigationMode
  RefreshTicks = 354,  // of 100 ms
  ClipChildren = 405,  // whatever the value
  Grouping = 407,      // a GroupMode

  // Horizontal list
  ActivateOnMove = 388,
  StopAtEnds = 400,

  // Tree node
  Expandable = 348,
  ArrowExpanded = 599,
  ArrowCollapsed = 600,
  NodeSpareImage = 601,  // never drawn
  NodeIcon = 602,
  NodeIconHover = 603,
};

// {Attr::Width, 130}, {Attr::TextColor, theme::kText}, {Attr::TextAlign, TextHAlign::Centre}, {Attr::ImageFile, guid}
class ATTRIBUTE_RECORD {
 public:
  template <class Number>
  requires std::is_integral_v<Number> || std::is_enum_v<Number>
  constexpr ATTRIBUTE_RECORD(Attr id, Number value)
      : id(id), kind_(Kind::Number), number_(static_cast<int32_t>(value)) {}
  constexpr ATTRIBUTE_RECORD(Attr id, const EFI_GUID& value) : id(id), kind_(Kind::Guid), guid_(value) {}
  // For a record too large to stand in a list. The control copies it.
  constexpr ATTRIBUTE_RECORD(Attr id, const void* value) : id(id), kind_(Kind::Pointer), pointer_(value) {}

  // A value of another kind reads as zero.
  constexpr int32_t Int() const { return kind_ == Kind::Number ? number_ : 0; }
  constexpr bool Flag() const { return Int() != 0; }
  constexpr uint16_t Index() const { return Int(); }
  constexpr gfx::Color Color() const { return Int(); }
  template <class Enum>
  constexpr Enum As() const {
    return static_cast<Enum>(Int());
  }
  constexpr EFI_GUID Guid() const { return kind_ == Kind::Guid ? guid_ : EFI_GUID{}; }
  template <class Record>
  const Record* Pointer() const {
    return kind_ == Kind::Pointer ? static_cast<const Record*>(pointer_) : nullptr;
  }

  Attr id;

 private:
  enum class Kind : uint8_t { Number, Guid, Pointer };

  Kind kind_;
  union {
    int32_t number_;
    EFI_GUID guid_;
    const void* pointer_;
  };
};

// Applied in order, so of two records with one id the later stays. A control does not keep the list.
using AttributeList = std::span<const ATTRIBUTE_RECORD>;
