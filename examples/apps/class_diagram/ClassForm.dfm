object ClassForm: TClassForm
  Left = 192
  Top = 107
  Width = 696
  Height = 480
  Caption = 'Cars'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object PackagePanel1: TPackagePanel
    Left = 12
    Top = 8
    Width = 629
    Height = 421
    _DescNext = 'NEXT'
    _DescTrue = 'TRUE'
    _DescFalse = 'FALSE'
    _DescExcept = 'EXCEPT'
    _DescFinally = 'FINALLY'
    _ShowProcessPanelHeight = 421
    _Title_Color = 15310221
    object Variable1: TVariable
      Left = 5
      Top = 28
      Width = 133
      Height = 32
      _DataType = vdtString
      _VarScope = asPrivate
      _ArrayCount = 2
      _Color = 8454143
      _Desc = '駕駛人性別'
      _Value_Index = 0
      _Value = '男'
      Value = <
        item
          VariableName = 'NewVariable'
          VariableDesc = '性別一'
          Value = '男'
        end
        item
          VariableName = 'NewVariable'
          VariableDesc = '性別二'
          Value = '女'
        end>
    end
    object VisualClass1: TVisualClass
      Left = 8
      Top = 72
      Width = 189
      Height = 215
      _Class_Name = '汽車'
      _Class_Desc = 'CAR'
      _Property_Color = clBlack
      _Method_Color = clBlack
      _Area_Color = clMoneyGreen
      _WorkWithInstance = True
      _ChildClasses = <
        item
          ChildClassName = '概念車'
          ComponentName = 'VisualClass2'
        end>
      _PropertyCount = 6
      object VisualClass1Prop1: TPropertyOBJ
        Left = 3
        Top = 21
        Width = 90
        Height = 18
        Hint = '  ◎左前輪:String'
        _PropertyName = '左前輪'
        _PropertyDesc = '左前輪'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 1
      end
      object VisualClass1Prop2: TPropertyOBJ
        Left = 3
        Top = 39
        Width = 90
        Height = 18
        Hint = '  ◎右前輪:String'
        _PropertyName = '右前輪'
        _PropertyDesc = 'NewProp2'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 2
      end
      object VisualClass1Prop3: TPropertyOBJ
        Left = 3
        Top = 57
        Width = 90
        Height = 18
        Hint = '  ◎左後輪:String'
        _PropertyName = '左後輪'
        _PropertyDesc = 'NewProp3'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 3
      end
      object VisualClass1Prop4: TPropertyOBJ
        Left = 3
        Top = 75
        Width = 90
        Height = 18
        Hint = '  ◎右後輪:String'
        _PropertyName = '右後輪'
        _PropertyDesc = 'NewProp4'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 4
      end
      object VisualClass1Method1: TMethodOBJ
        Left = 3
        Top = 132
        Width = 54
        Height = 20
        _MethodName = '靜止'
        _MethodDesc = 'NewMethod1'
        _InheritMethodID = -1
      end
      object VisualClass1Method2: TMethodOBJ
        Left = 3
        Top = 152
        Width = 54
        Height = 20
        _MethodName = '行駛'
        _MethodDesc = 'NewMethod2'
        _InheritMethodID = -1
      end
      object VisualClass1Method3: TMethodOBJ
        Left = 3
        Top = 172
        Width = 54
        Height = 20
        _MethodName = '轉彎'
        _MethodDesc = 'NewMethod3'
        _InheritMethodID = -1
      end
      object VisualClass1Method4: TMethodOBJ
        Left = 3
        Top = 192
        Width = 54
        Height = 20
        _MethodName = '煞車'
        _MethodDesc = 'NewMethod4'
        _InheritMethodID = -1
      end
      object VisualClass1Prop5: TPropertyOBJ
        Left = 3
        Top = 93
        Width = 183
        Height = 18
        Hint = '  ◎駕駛人性別:Type( 駕駛人性別 )'
        _PropertyName = '駕駛人性別'
        _PropertyDesc = '駕駛人性別'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = True
        _VariableOBJ = Variable1
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 5
      end
      object VisualClass1Prop6: TPropertyOBJ
        Left = 3
        Top = 111
        Width = 84
        Height = 18
        Hint = '※◎車號:String'
        _PropertyName = '車號'
        _PropertyDesc = '車號'
        _DataType = vdtString
        _DataSize = 5
        _KeyProperty = True
        _CanNull = False
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 0
      end
    end
    object VisualClass2: TVisualClass
      Left = 204
      Top = 64
      Width = 195
      Height = 251
      _IsInherited = True
      _Class_Name = '概念車'
      _Class_Desc = '概念車'
      _Property_Color = clBlack
      _Method_Color = clBlack
      _Area_Color = clMoneyGreen
      _WorkWithInstance = True
      _InheritClass = VisualClass1
      _ChildClasses = <>
      _PropertyCount = 8
      object VisualClass2Prop1: TPropertyOBJ
        Left = 3
        Top = 21
        Width = 114
        Height = 18
        Hint = '※◎汽車::車號:String'
        _PropertyName = '車號'
        _PropertyDesc = 'NewProp1'
        _DataType = vdtString
        _DataSize = 5
        _KeyProperty = True
        _CanNull = False
        _WorkWithVariableOBJ = False
        _InheritClassName = '汽車'
        _InheritPropertyID = 0
        _PropertyNo = 0
      end
      object VisualClass2Prop2: TPropertyOBJ
        Left = 3
        Top = 39
        Width = 120
        Height = 18
        Hint = '  ◎汽車::左前輪:String'
        _PropertyName = '左前輪'
        _PropertyDesc = 'NewProp2'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = '汽車'
        _InheritPropertyID = 1
        _PropertyNo = 2
      end
      object VisualClass2Prop3: TPropertyOBJ
        Left = 3
        Top = 57
        Width = 120
        Height = 18
        Hint = '  ◎汽車::右前輪:String'
        _PropertyName = '右前輪'
        _PropertyDesc = 'NewProp3'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = '汽車'
        _InheritPropertyID = 2
        _PropertyNo = 3
      end
      object VisualClass2Prop4: TPropertyOBJ
        Left = 3
        Top = 75
        Width = 120
        Height = 18
        Hint = '  ◎汽車::左後輪:String'
        _PropertyName = '左後輪'
        _PropertyDesc = 'NewProp4'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = '汽車'
        _InheritPropertyID = 3
        _PropertyNo = 4
      end
      object VisualClass2Prop5: TPropertyOBJ
        Left = 3
        Top = 93
        Width = 189
        Height = 18
        Hint = '  ◎汽車::右後輪:String'
        _PropertyName = '右後輪'
        _PropertyDesc = 'NewProp5'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = '汽車'
        _InheritPropertyID = 4
        _PropertyNo = 5
      end
      object VisualClass2Prop6: TPropertyOBJ
        Left = 3
        Top = 111
        Width = 144
        Height = 18
        Hint = '  ◎汽車::駕駛人性別:Type( 駕駛人性別 )'
        _PropertyName = '駕駛人性別'
        _PropertyDesc = 'NewProp6'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = '汽車'
        _InheritPropertyID = 5
        _PropertyNo = 6
      end
      object VisualClass2Method1: TMethodOBJ
        Left = 3
        Top = 168
        Width = 84
        Height = 20
        _MethodName = '靜止'
        _MethodDesc = 'NewMethod1'
        _InheritClassName = '汽車'
        _InheritMethodID = 0
      end
      object VisualClass2Method2: TMethodOBJ
        Left = 3
        Top = 188
        Width = 84
        Height = 20
        _MethodName = '行駛'
        _MethodDesc = 'NewMethod2'
        _InheritClassName = '汽車'
        _InheritMethodID = 1
      end
      object VisualClass2Method3: TMethodOBJ
        Left = 3
        Top = 208
        Width = 84
        Height = 20
        _MethodName = '轉彎'
        _MethodDesc = 'NewMethod3'
        _InheritClassName = '汽車'
        _InheritMethodID = 2
      end
      object VisualClass2Method4: TMethodOBJ
        Left = 3
        Top = 228
        Width = 84
        Height = 20
        _MethodName = '煞車'
        _MethodDesc = 'NewMethod4'
        _InheritClassName = '汽車'
        _InheritMethodID = 3
      end
      object VisualClass2Prop7: TPropertyOBJ
        Left = 3
        Top = 129
        Width = 132
        Height = 18
        Hint = '  ◎導航衛星數量:Integer'
        _PropertyName = '導航衛星數量'
        _PropertyDesc = '導航衛星數量'
        _DataType = vdtInteger
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 7
      end
      object VisualClass2Prop8: TPropertyOBJ
        Left = 3
        Top = 147
        Width = 120
        Height = 18
        Hint = '※◎概念車序號:String'
        _PropertyName = '概念車序號'
        _PropertyDesc = '概念車序號'
        _DataType = vdtString
        _DataSize = 5
        _KeyProperty = True
        _CanNull = False
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 1
      end
    end
  end
end
